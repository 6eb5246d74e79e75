// The check of a library of 54 heavy entries (each shaped like a 54-electron
// atom: 11 orbitals on s, p and d bases of 14, 13 and 11 terms), on 1 to 8
// threads: scanning, evaluation, every finding, the search of each entry.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "check/library_check.h"
#include "sample_wave_functions.h"

namespace {

constexpr int kEntries = 54;

// The heavy wave function as library text, once per key 101 to 154.
std::string heavyLibrary() {
  const stotab::WaveFunction wf = stotab::test::heavyWaveFunction();
  std::string text = "54 heavy entries\n\n";
  char line[128];
  for (int e = 1; e <= kEntries; ++e) {
    std::snprintf(line, sizeof line, "%d 1 0 %d.0 %d\n", wf.nei, wf.Z, 100 + e);
    text += line;
    for (int i = 0; i < wf.mxtabs; ++i) {
      const stotab::WfTable& table = wf.tables[i];
      std::snprintf(line, sizeof line, "# %d %d %.17g\n", table.occupation, table.nl, table.energy);
      text += line;
      for (int j = 0; j < table.nterms; ++j) {
        const stotab::StoTerm& term = table.terms[j];
        std::snprintf(line, sizeof line, " %d %.17g %.17g\n", term.nl, term.C, term.alpha);
        text += line;
      }
    }
    text += "\n";
  }
  return text;
}

void CheckHeavyLibrary(benchmark::State& state) {
  const std::string text = heavyLibrary();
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
