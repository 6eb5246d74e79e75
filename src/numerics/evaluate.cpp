#include "numerics/evaluation.h"
#include "numerics/stages.h"

namespace stotab {

void evaluateWaveFunction(const WaveFunction& wf, Evaluation& result,
                          NumericsDiagnostics& diagnostics) {
  runMomentsStage(wf, result, diagnostics);
  runIntegralStage(wf, result, diagnostics);
  runEnergyStage(wf, result);
  runOverlapStage(wf, result, diagnostics);
}

}  // namespace stotab
