/*
 * Sums closed-form pair transforms into form factors for a group of orbitals that share their
 * terms. The constructor walks the term pairs once, storing each pair's M and A and, beside it,
 * one coefficient per orbital; evaluation reads both lists back in that same order. For each pair
 * the power of S and the Chebyshev value are formed once per point and reused across the orbitals.
 * A product outside the normal range of doubles is rebuilt from logarithms.
 */
#include "properties/form_factor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "numerics/factorial_power.h"
#include "properties/grid_kernels.h"

namespace stotab::properties {

FormFactorOrbitals::FormFactorOrbitals(std::span<const OrbitalBasis* const> bases)
    : count_(bases.size()) {
  const OrbitalBasis& shared = *bases.front();
  // Only the first basis is inspected, since the group shares its terms. When this is false both
  // lists stay empty and evaluate writes NaN.
  defined_ = !shared.broken && !shared.singular && shared.maxN <= kMaxTransformN;
  if (!defined_) return;
  const std::size_t terms = shared.terms.size();
  for (std::size_t a = 0; a < terms; ++a) {
    for (std::size_t b = a; b < terms; ++b) {
      const std::int64_t M = shared.terms[a].n + shared.terms[b].n;
      pairs_.push_back({M, shared.terms[a].alpha + shared.terms[b].alpha});
      // The loop visits a <= b, so an off-diagonal pair stands for both (a, b) and (b, a) in R^2.
      const double twice = a == b ? 1.0 : 2.0;
      for (const OrbitalBasis* basis : bases) {
        const Term& ta = basis->terms[a];
        const Term& tb = basis->terms[b];
        Factor factor;
        factor.sign = ta.sign * tb.sign;
        // The logarithm is stored even when the plain factor is usable, because the power of S can
        // still leave the range at some point.
        factor.logAbsFactor =
            std::log(twice) + ta.logAbsCn + tb.logAbsCn + logGamma(static_cast<double>(M));
        if (ta.direct && tb.direct && M - 1 <= kMaxFiniteFactorial) {
          factor.factor = twice * (ta.cn * tb.cn) * factorialOf(static_cast<std::int32_t>(M - 1));
          // The product can overflow although the factorial itself is finite.
          factor.direct = std::isfinite(factor.factor);
        }
        factors_.push_back(factor);
      }
    }
  }
}

namespace {

using Pair = FormFactorOrbitals::Pair;
using Factor = FormFactorOrbitals::Factor;

// The sums of FormFactorOrbitals::evaluate for `count` orbitals.
STOTAB_LANES_INLINE void formFactorsOverBody(std::span<const Pair> pairs,
                                             std::span<const Factor> factors, std::size_t count,
                                             std::span<const double> points,
                                             std::span<double> out) {
  const std::size_t n = points.size();
  std::fill(out.begin(), out.end(), 0.0);
  std::vector<double> buffer(7 * n);
  const auto array = [&](int k) { return std::span<double>(buffer.data() + k * n, n); };
  const std::span<double> q = array(0), S = array(1), x = array(2), chebyshev = array(3),
                          power = array(4), scratch = array(5), values = array(6);
  std::vector<unsigned char> usable(n);
  double qLargest = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    // The transform is even in q, so negative points use their magnitude.
    q[i] = std::fabs(points[i]);
    qLargest = q[i] > qLargest ? q[i] : qLargest;
  }

  // Runs through the factors without a reset, one step per orbital within each pair, so it relies
  // on the constructor's pair-major order.
  const Factor* factor = factors.data();
  for (const Pair& pair : pairs) {
    // S = sqrt(A^2 + q^2); where neither A nor any q can overflow or lose
    // its square, one plain loop, the bits of radiusOver.
    if (pair.A > 1e-150 && pair.A < 1e150 && qLargest < 1e150) {
      // At the limits the squares are 1e-300 and 1e300, both normal, and their sum stays finite.
      for (std::size_t i = 0; i < n; ++i) S[i] = std::sqrt(pair.A * pair.A + q[i] * q[i]);
    } else {
      radiusOver(pair.A, q, S);
    }
    for (std::size_t i = 0; i < n; ++i) x[i] = 1.0 / S[i];  // first the inverse, then A / S
    // Must come before x is overwritten with A / S below. For A = 3, q = 4, M = 2: S = 5 and the
    // power is 1/125 = 0.008.
    powIntOver(x, static_cast<std::int32_t>(pair.M + 1), power, scratch);  // S^-(M+1)
    // Which powers are finite normal numbers, and the range of their
    // magnitudes (as magnitudesOf gives them), in one loop without branches.
    Magnitudes powers;
    if (n > 0) powers.smallest = powers.largest = std::fabs(power[0]);
    unsigned everyUsable = 1u;
    for (std::size_t i = 0; i < n; ++i) {
      const double a = std::fabs(power[i]);
      // NaN fails both comparisons, so it counts as unusable, as do zero, subnormals and infinity.
      const unsigned normal = static_cast<unsigned>(a >= DBL_MIN) & static_cast<unsigned>(a <= DBL_MAX);
      usable[i] = static_cast<unsigned char>(normal);
      everyUsable &= normal;
      powers.smallest = a < powers.smallest ? a : powers.smallest;
      powers.largest = a > powers.largest ? a : powers.largest;
      x[i] = pair.A * x[i];
    }
    powers.finiteNormal = everyUsable != 0u;
    // Degree M - 1 with lambda = 1 is U_(M-1). In the example x = 0.6 and U_1 = 1.2, so the pair
    // adds 0.0096 times the factor.
    gegenbauerOver(pair.M - 1, 1.0, x, chebyshev, scratch);
    for (std::size_t o = 0; o < count; ++o, ++factor) {
      double* sums = out.data() + o * n;
      const double f = std::fabs(factor->factor);
      // Testing the two extreme powers settles the whole run. The short loop multiplies in the
      // same order as the long path, so both give the same bits.
      if (factor->direct && powers.finiteNormal &&
          surelyNormal(f * powers.smallest, f * powers.largest)) {
        // Every plain product is in range: no point needs the logarithms.
        for (std::size_t i = 0; i < n; ++i) sums[i] += factor->factor * power[i] * chebyshev[i];
        continue;
      }
      // The plain products first; the points where one leaves the doubles'
      // full precision are redone in logarithms.
      unsigned inRange = factor->direct ? 1u : 0u;
      for (std::size_t i = 0; i < n; ++i) {
        values[i] = factor->factor * power[i];
        inRange &=
            static_cast<unsigned>(usable[i]) & static_cast<unsigned>(finiteNormal(values[i]));
      }
      if (inRange == 0u) {
        for (std::size_t i = 0; i < n; ++i) {
          // Points whose plain product held keep it, so a point's value does not depend on its
          // neighbours in the grid.
          if (factor->direct && usable[i] && finiteNormal(values[i])) continue;
          // Starts from S, not from the power, which may already be zero: S = 1e20 with M = 16
          // gives 1e-340, yet a factor of 1e50 brings the product back to 1e-290.
          values[i] = factor->sign * std::exp(factor->logAbsFactor -
                                              static_cast<double>(pair.M + 1) * std::log(S[i]));
        }
      }
      // The Chebyshev value is left out of the range tests because it may be negative or near
      // zero.
      for (std::size_t i = 0; i < n; ++i) sums[i] += values[i] * chebyshev[i];
    }
  }
}

[[gnu::noinline]] void formFactorsOverPortable(std::span<const Pair> pairs,
                                               std::span<const Factor> factors, std::size_t count,
                                               std::span<const double> points,
                                               std::span<double> out) {
  formFactorsOverBody(pairs, factors, count, points, out);
}

// The always-inlined body takes on this function's AVX2 target, so call it only where the
// processor has AVX2.
[[gnu::noinline]] STOTAB_AVX2 void formFactorsOverAvx2(std::span<const Pair> pairs,
                                                       std::span<const Factor> factors,
                                                       std::size_t count,
                                                       std::span<const double> points,
                                                       std::span<double> out) {
  formFactorsOverBody(pairs, factors, count, points, out);
}

void formFactorsOver(GridKernels kernels, std::span<const Pair> pairs,
                     std::span<const Factor> factors, std::size_t count,
                     std::span<const double> points, std::span<double> out) {
  // Without an AVX2 build, a request for kAvx2 falls through to the portable one.
  if (STOTAB_HAS_AVX2_BUILD && kernels == GridKernels::kAvx2) {
    formFactorsOverAvx2(pairs, factors, count, points, out);
  } else {
    formFactorsOverPortable(pairs, factors, count, points, out);
  }
}

}  // namespace

void FormFactorOrbitals::evaluate(std::span<const double> points, std::span<double> out,
                                  GridKernels kernels) const {
  // Needed because an empty pair list would otherwise leave zeros, which look like a valid result.
  if (!defined_) {
    std::fill(out.begin(), out.end(), std::numeric_limits<double>::quiet_NaN());
    return;
  }
  formFactorsOver(kernels, pairs_, factors_, count_, points, out);
}

}  // namespace stotab::properties
