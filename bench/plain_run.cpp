// stotab_plain: the tests' plain evaluation as a whole process, for timing
// against the tool. In the working directory it reads the selection
// "stotab.inp" (nei zz key) and the library "stotab.src", takes the first entry
// with that nei and key whose charge is within one per cent of zz, evaluates it
// the literal way and prints its total energy. It writes no report.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "library_entries.h"
#include "literal_evaluation.h"

namespace {

class Quiet final : public stotab::NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t) override {}
};

}  // namespace

int main() {
  std::ifstream selection("stotab.inp");
  int nei = 0, key = 0;
  double zz = 0.0;
  if (!(selection >> nei >> zz >> key)) {
    std::fputs("stotab_plain: cannot read stotab.inp\n", stderr);
    return 1;
  }
  for (const stotab::WaveFunction& wf : stotab::test::readLibraryEntries("stotab.src")) {
    if (wf.nei != nei || wf.key != key || std::fabs(wf.Z - zz) > 0.01 * zz) continue;
    auto result = std::make_unique<stotab::Evaluation>();
    Quiet diagnostics;
    stotab::test::literalEvaluateWaveFunction(wf, *result, diagnostics);
    std::printf("%.10f\n", result->energy.totalEnergy);
    return 0;
  }
  std::fputs("stotab_plain: no matching entry\n", stderr);
  return 1;
}
