// stotab_check_memory [ENTRIES]: the peak resident memory and the time of
// `stotab check` on a library of ENTRIES entries (default 100000), written to
// a temporary folder: the eight published atoms of examples/stotab.src (He to
// Nb, 5 to 125 terms) in turn, each round of eight under a key of its own, so
// that every entry is reachable. The check is started through stotab_peak.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "peak_run.h"

namespace {

// The entries of the example library, each as its lines after the header
// and the header without its key.
struct Entry {
  std::string headerStart;  // "  2  1  0   2.0"
  std::string body;         // orbital and term lines, each ended by LF
};

std::vector<Entry> exampleEntries() {
  std::ifstream in(std::string(STOTAB_SOURCE_DIR) + "/examples/stotab.src");
  if (!in) throw std::runtime_error("examples/stotab.src cannot be read");
  std::vector<Entry> entries;
  std::string line;
  std::getline(in, line);  // the title
  while (std::getline(in, line) && (line.starts_with('c') || line.starts_with('C'))) {
  }
  Entry entry;
  bool inEntry = false;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(' ') == std::string::npos) {
      if (inEntry) entries.push_back(entry);
      inEntry = false;
      entry = {};
    } else if (!inEntry) {
      inEntry = true;
      entry.headerStart = line.substr(0, line.find_last_not_of(' ', line.find_last_of(' ')) + 1);
    } else {
      entry.body += line + "\n";
    }
  }
  if (inEntry) entries.push_back(entry);
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 100000;
  if (count <= 0) {
    std::fprintf(stderr, "usage: stotab_check_memory [ENTRIES]\n");
    return 2;
  }
  const std::vector<Entry> examples = exampleEntries();
  char pattern[] = "/tmp/stotab-check-memory-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 2;
  const std::filesystem::path dir = pattern;
  const std::filesystem::path library = dir / "big.src";
  {
    std::ofstream out(library);
    out << "The example atoms, again and again\n\n";
    for (long e = 0; e < count; ++e) {
      const Entry& entry = examples[static_cast<std::size_t>(e) % examples.size()];
      out << entry.headerStart << "  " << 1000 + e / static_cast<long>(examples.size()) << "\n"
          << entry.body << "\n";
    }
  }
  const auto bytes = std::filesystem::file_size(library);

  stotab::bench::PeakRun run;
  try {
    run = stotab::bench::runWithPeak(dir, {STOTAB_EXE, "check", library.string()});
  } catch (...) {
    std::filesystem::remove_all(dir);
    throw;
  }
  std::filesystem::remove_all(dir);
  // check exits with 0, or 1 for warnings; anything else is a failed run.
  if (run.status < 0 || run.status > 1) {
    std::fprintf(stderr, "stotab check failed (status %d)\n", run.status);
    return 1;
  }
  std::printf("stotab check on %ld entries (%.1f MB of library): peak %.1f MB, %.1f s\n", count,
              static_cast<double>(bytes) / 1e6, run.megabytes, run.seconds);
  return 0;
}
