#pragma once
// The building blocks of the transforms, applied to a whole run of points at
// once: integer powers, sqrt(a^2 + x^2) and Gegenbauer's polynomials. Each
// point goes through exactly the operations of the one-point formula, in the
// same order, so the results are the same bits; running the points side by
// side only lets the processor overlap them (the three-term recurrence is
// one long chain of dependent steps at a single point). Inline: they are the
// innermost loops of the transforms.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "numerics/lanes.h"
#include "properties/kernel_build.h"
#include "properties/orbital_basis.h"

namespace stotab::properties {

// The loops that use these blocks are each written once, as an always-inline
// body, and compiled twice (see kernel_build.h); the blocks are always inlined
// too, so that the AVX2 build's loops are built for AVX2 whole.

// out[i] = x[i]^e by the numerics' binary powering (powInt), for x[i] != 0
// or e >= 0; `base` is scratch of the same length.
STOTAB_LANES_INLINE void powIntOver(std::span<const double> x, std::int32_t e,
                                    std::span<double> out, std::span<double> base) {
  const std::size_t n = x.size();
  if (e == 0) {
    for (std::size_t i = 0; i < n; ++i) out[i] = 1.0;
    return;
  }
  // The magnitude of e as unsigned, so that -2147483648 needs no negation.
  std::uint32_t count = static_cast<std::uint32_t>(e);
  // out holds the result, `base` the running square.
  for (std::size_t i = 0; i < n; ++i) {
    base[i] = e < 0 ? 1.0 / x[i] : x[i];
    out[i] = 1.0;
  }
  if (e < 0) count = 0u - count;
  for (;;) {
    if (count & 1u) {
      for (std::size_t i = 0; i < n; ++i) out[i] = out[i] * base[i];
    }
    count >>= 1;
    if (count == 0) break;
    for (std::size_t i = 0; i < n; ++i) base[i] = base[i] * base[i];
  }
}

// out[i] = sqrt(a^2 + x[i]^2) for a, x[i] >= 0, as `radius` computes it.
STOTAB_LANES_INLINE void radiusOver(double a, std::span<const double> x, std::span<double> out) {
  bool safe = true;
  for (std::size_t i = 0; i < x.size(); ++i) {
    out[i] = std::sqrt(a * a + x[i] * x[i]);
    safe &= a < 1e150 && x[i] < 1e150 && (a > 1e-150 || x[i] > 1e-150);
  }
  if (safe) return;
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = radius(a, x[i]);
}

// out[i] = C^(lambda)_m(x[i]) by the three-term recurrence (stable for
// |x| <= 1); `previous` is scratch of the same length.
STOTAB_LANES_INLINE void gegenbauerOver(std::int64_t m, double lambda, std::span<const double> x,
                                        std::span<double> out, std::span<double> previous) {
  const std::size_t n = x.size();
  if (m == 0) {
    for (std::size_t i = 0; i < n; ++i) out[i] = 1.0;
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    previous[i] = 1.0;
    out[i] = 2.0 * lambda * x[i];
  }
  if (lambda == 1.0) {
    // Chebyshev's U: the same recurrence without the factors that cancel.
    for (std::int64_t k = 2; k <= m; ++k) {
      for (std::size_t i = 0; i < n; ++i) {
        const double next = 2.0 * x[i] * out[i] - previous[i];
        previous[i] = out[i];
        out[i] = next;
      }
    }
    return;
  }
  for (std::int64_t k = 2; k <= m; ++k) {
    const double kd = static_cast<double>(k);
    for (std::size_t i = 0; i < n; ++i) {
      const double next =
          (2.0 * x[i] * (kd + lambda - 1.0) * out[i] - (kd + 2.0 * lambda - 2.0) * previous[i]) *
          (1.0 / kd);
      previous[i] = out[i];
      out[i] = next;
    }
  }
}

// The magnitudes of a run of values: whether every one is a finite normal
// number, and the smallest and the largest.
struct Magnitudes {
  bool finiteNormal = true;
  double smallest = 0.0;
  double largest = 0.0;
};

STOTAB_LANES_INLINE Magnitudes magnitudesOf(std::span<const double> x) {
  Magnitudes m;
  if (x.empty()) return m;
  m.smallest = m.largest = std::fabs(x[0]);
  for (const double value : x) {
    const double a = std::fabs(value);
    m.finiteNormal = m.finiteNormal && properties::finiteNormal(a);
    m.smallest = a < m.smallest ? a : m.smallest;
    m.largest = a > m.largest ? a : m.largest;
  }
  return m;
}

// Whether products whose magnitudes lie between `smallest` and `largest` (as
// bounds formed in doubles) are finite normal numbers for certain: a margin
// of 4 on each side covers the rounding of the bounds and of the products.
inline bool surelyNormal(double smallest, double largest) {
  return smallest >= 4.0 * DBL_MIN && largest <= DBL_MAX / 4.0;
}

}  // namespace stotab::properties
