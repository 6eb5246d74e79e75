/*
 * Prints the tests' heavy entry as library text the requested number of times, with only the key
 * differing between copies.
 */
#include "heavy_library.h"

#include <cstdio>

#include "sample_wave_functions.h"

namespace stotab::bench {

std::string heavyLibrary(int entries) {
  const WaveFunction wf = test::heavyWaveFunction();
  std::string text = std::to_string(entries) + " heavy entries\n\n";
  char line[128];
  for (int e = 1; e <= entries; ++e) {
    // Keys start at 101, so 54 entries end at 154.
    std::snprintf(line, sizeof line, "%d 1 0 %d.0 %d\n", wf.nei, wf.Z, 100 + e);
    text += line;
    for (int i = 0; i < wf.mxtabs; ++i) {
      const WfTable& table = wf.tables[i];
      // Seventeen significant digits let a double survive the trip through text unchanged.
      std::snprintf(line, sizeof line, "# %d %d %.17g\n", table.occupation, table.nl, table.energy);
      text += line;
      for (int j = 0; j < table.nterms; ++j) {
        const StoTerm& term = table.terms[j];
        std::snprintf(line, sizeof line, " %d %.17g %.17g\n", term.nl, term.C, term.alpha);
        text += line;
      }
    }
    text += "\n";
  }
  return text;
}

}  // namespace stotab::bench
