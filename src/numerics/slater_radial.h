#pragma once
// The radial integral R^k of two pair densities r^(m+2) e^(-A r), in closed
// form: the double integral of r1^(m1+2) e^(-A1 r1) r2^(m2+2) e^(-A2 r2)
// r<^k / r>^(k+1) over r1 and r2 from 0 to infinity.

#include <cstdint>

#include "numerics/evaluation.h"

namespace stotab {

// Evaluated as ((-S1 + T1) - S2) + T2, the pair (S1, T1) for the region
// r1 < r2 and (S2, T2) for r2 < r1. Factorials of negative arguments are
// reported; a zero base raised to a negative power throws.
double slaterRadial(std::int32_t k, std::int32_t m1, double A1, std::int32_t m2, double A2,
                    NumericsDiagnostics& diagnostics);

// Whether slaterRadial(k, m1, ., m2, .) can report or throw: it cannot when
// k <= m1 + 2 and k <= m2 + 2 (and k >= 0), whatever the exponents.
constexpr bool slaterRadialIsQuiet(std::int32_t k, std::int32_t m1, std::int32_t m2) {
  return k >= 0 && std::int64_t{k} <= std::int64_t{m1} + 2 && std::int64_t{k} <= std::int64_t{m2} + 2;
}

}  // namespace stotab
