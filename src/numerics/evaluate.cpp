#include "numerics/evaluation.h"

namespace stotab {

// Placeholder until the numerics land.
void evaluateWaveFunction(const WaveFunction&, Evaluation&, NumericsDiagnostics&) {}

}  // namespace stotab
