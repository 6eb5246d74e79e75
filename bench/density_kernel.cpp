// The C++ side of bench/python_density.py: the density of one library entry
// on a logarithmic grid, computed in process on JOBS threads (default 1),
// best of a few runs, printed in seconds.
//
//   stotab_density_kernel LIBRARY LABEL POINTS [REPEATS [JOBS]]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "library/library_scan.h"
#include "model/labels.h"
#include "parallel/work_pool.h"
#include "properties/properties.h"
#include "records/text_file.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: stotab_density_kernel LIBRARY LABEL POINTS [REPEATS [JOBS]]\n");
    return 2;
  }
  const std::string label = argv[2];
  const long points = std::atol(argv[3]);
  const int repeats = argc > 4 ? std::atoi(argv[4]) : 5;
  const int jobs = argc > 5 ? std::atoi(argv[5]) : 1;
  stotab::TextFile file(argv[1], stotab::TextFile::Mode::Read);
  stotab::LibraryScanner scanner(file);
  std::optional<stotab::LibraryEntry> found;
  while (std::optional<stotab::LibraryEntry> entry = scanner.next()) {
    if (!entry->fault && stotab::ionLabel(*entry->wf) == label) {
      found = std::move(entry);
      break;
    }
  }
  if (!found) {
    std::fprintf(stderr, "no entry %s\n", label.c_str());
    return 1;
  }
  stotab::PropertyRequest request;
  // What the module's density computes: the totals, not each orbital's grids.
  request.expectations = request.momentum = request.compton = request.formFactor = false;
  request.orbitalGrids = false;
  request.rGrid = stotab::makeGrid({1e-4, 40.0, points, true});
  stotab::WorkPool pool(jobs);
  double best = 1e300;
  const std::size_t n = request.rGrid.size();
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // Into eight arrays left uninitialised, as the module's are.
    const auto totals = std::make_unique_for_overwrite<double[]>(8 * n);
    const auto part = [&](std::size_t k) { return std::span(totals.get() + k * n, n); };
    request.densityTargets = stotab::DensityTargets{part(0), part(1), part(2), part(3),
                                                    part(4), part(5), part(6), part(7)};
    const stotab::Properties props = stotab::computeProperties(*found->wf, request, &pool);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!std::isfinite(totals[n / 2])) return 1;
    best = std::min(best, took.count());
  }
  std::printf("%.6f\n", best);
  return 0;
}
