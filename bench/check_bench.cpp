// The check of a library of 54 heavy entries (each shaped like a 54-electron
// atom: 11 orbitals on s, p and d bases of 14, 13 and 11 terms), on 1 to 8
// threads: scanning, evaluation, every finding, the search of each entry.

#include <benchmark/benchmark.h>

#include <string>

#include "check/library_check.h"
#include "heavy_library.h"

namespace {

constexpr int kEntries = 54;

void CheckHeavyLibrary(benchmark::State& state) {
  const std::string text = stotab::bench::heavyLibrary(kEntries);
  stotab::WorkPool pool(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const stotab::LibraryCheck check = stotab::checkLibrary(text, stotab::CheckOptions{}, pool);
    if (check.entries.size() != kEntries) state.SkipWithError("not every entry was read");
    benchmark::DoNotOptimize(check.entries.data());
  }
}

BENCHMARK(CheckHeavyLibrary)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
