#pragma once
// F^k and G^k as four-fold sums over the terms of four orbitals (0-based
// indices a, b, c, d), weighted by the coefficients and normalisation factors:
// coulombSum(i, j, k, i, j) is F^k(i, j), exchangeSum(i, j, k, i, j) is G^k(i, j).
// These follow the formulas term by term, with every report and stop of fn
// and powInt in place; the integral stage takes a faster route with the same
// results, reports and stop (fast_integrals.h).

#include <cstdint>

#include "model/wave_function.h"
#include "numerics/evaluation.h"

namespace stotab {

double coulombSum(const WaveFunction& wf, int a, int b, std::int32_t k, int c, int d,
                  NumericsDiagnostics& diagnostics);
double exchangeSum(const WaveFunction& wf, int a, int b, std::int32_t k, int c, int d,
                   NumericsDiagnostics& diagnostics);

}  // namespace stotab
