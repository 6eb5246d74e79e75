#pragma once
// The three helpers every integral is built from: the factorial fn, a double to
// an integer power by binary powering, and the normalisation factor of one
// Slater-type term r^(n-1) e^(-alpha r).

#include <array>
#include <cstdint>
#include <limits>

#include "numerics/evaluation.h"

namespace stotab {

// Largest k whose factorial is finite in double; fn(k) is +infinity above it.
inline constexpr int kMaxFiniteFactorial = 170;

namespace detail {
// k! for k = 0 to 170, each entry the previous one times k, rounded to double:
// the same products, in the same order, as a loop from 1 to k.
inline constexpr std::array<double, kMaxFiniteFactorial + 1> kFactorials = [] {
  std::array<double, kMaxFiniteFactorial + 1> table{};
  table[0] = 1.0;
  table[1] = 1.0;
  for (int i = 2; i <= kMaxFiniteFactorial; ++i) table[i] = i * table[i - 1];
  return table;
}();
}  // namespace detail

// k! for k >= 0, without any report.
inline double factorialOf(std::int32_t k) {
  if (k <= kMaxFiniteFactorial) return k <= 1 ? 1.0 : detail::kFactorials[k];
  return std::numeric_limits<double>::infinity();
}

// k!; a negative k is reported to the diagnostics and counts as 1.
inline double fn(std::int32_t k, NumericsDiagnostics& diagnostics) {
  if (k < 0) {
    diagnostics.negativeFactorial(k);
    return 1.0;
  }
  return factorialOf(k);
}

// x^e by binary powering. A zero base with a negative exponent throws
// FatalError (kZeroToNegativePower).
double powInt(double x, std::int32_t e);

// sqrt(powInt(2 alpha, 2n + 1) / fn(2n)). It reports or throws only when n < 0.
double stoNormFactor(std::int32_t n, double alpha, NumericsDiagnostics& diagnostics);

// Whether stoNormFactor(n, alpha) can report or throw: only a negative n can.
constexpr bool normFactorIsQuiet(std::int32_t n) { return n >= 0; }

}  // namespace stotab
