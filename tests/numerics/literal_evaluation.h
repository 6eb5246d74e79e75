#pragma once
// The evaluation exactly as the formulas are written: every factorial is a
// loop, every power a binary powering, every normalisation factor recomputed
// where it is used, every sum a plain loop in the written order. Slow; the
// reference the fast evaluation must match bit for bit, reports and stop
// included.

#include <cstdint>

#include "model/wave_function.h"
#include "numerics/evaluation.h"

namespace stotab::test {

// The factorial as a loop, and R^k as written.
double literalFn(std::int32_t k, NumericsDiagnostics& diagnostics);
double literalSlaterRadial(std::int32_t k, std::int32_t m1, double A1, std::int32_t m2, double A2,
                           NumericsDiagnostics& diagnostics);

void literalEvaluateWaveFunction(const WaveFunction& wf, Evaluation& result,
                                 NumericsDiagnostics& diagnostics);

}  // namespace stotab::test
