#pragma once
// Gegenbauer's polynomials C^(lambda)_m(x), which the Fourier-Bessel
// transforms of Slater-type terms are made of, by their three-term
// recurrence (stable for |x| <= 1, where the transforms use them). Inline:
// they run in the innermost loops of the transforms.

#include <cstdint>

namespace stotab::properties {

inline double gegenbauer(std::int64_t m, double lambda, double x) {
  if (m == 0) return 1.0;
  double previous = 1.0;
  double current = 2.0 * lambda * x;
  if (lambda == 1.0) {
    // Chebyshev's U: the same recurrence without the factors that cancel.
    for (std::int64_t k = 2; k <= m; ++k) {
      const double next = 2.0 * x * current - previous;
      previous = current;
      current = next;
    }
    return current;
  }
  for (std::int64_t k = 2; k <= m; ++k) {
    const double kd = static_cast<double>(k);
    // 1/k does not depend on the previous step, so its division is off the chain.
    const double next = (2.0 * x * (kd + lambda - 1.0) * current - (kd + 2.0 * lambda - 2.0) * previous) * (1.0 / kd);
    previous = current;
    current = next;
  }
  return current;
}

}  // namespace stotab::properties
