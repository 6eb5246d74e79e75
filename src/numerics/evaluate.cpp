/*
 * Runs the stages in turn on one shared result: the energies read the moments and both integral
 * tables, so those are filled first. Only the integral stage is given the compute settings.
 */
#include "numerics/compute.h"
#include "numerics/evaluation.h"
#include "numerics/stages.h"

namespace stotab {

void evaluateWaveFunction(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics,
                          const EvaluationResources& resources) {
  const Compute compute = Compute::of(resources);
  runMomentsStage(wf, result, diagnostics);
  runIntegralStage(wf, result, diagnostics, compute);
  runEnergyStage(wf, result);
  runOverlapStage(wf, result, diagnostics);
}

void evaluateWaveFunction(const WaveFunction& wf, Evaluation& result,
                          NumericsDiagnostics& diagnostics) {
  evaluateWaveFunction(wf, result, diagnostics, EvaluationResources{});
}

}  // namespace stotab
