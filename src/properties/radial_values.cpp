#include "properties/radial_values.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <limits>
#include <vector>

#include "properties/grid_kernels.h"

namespace stotab::properties {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The value at r = 0 of singular / r^m + regular + O(r).
double limitAtZero(double singular, double regular) {
  if (std::isnan(singular)) return kNaN;
  if (singular != 0.0) return std::copysign(std::numeric_limits<double>::infinity(), singular);
  return regular;
}

}  // namespace

RadialPoint atNucleus(const OrbitalBasis& basis) {
  if (basis.singular) return {kNaN, kNaN, kNaN, kNaN, kNaN};
  // R = t0 + t1 r + t2 r^2 + ...: only terms with n <= 3 reach r^2.
  double t0 = 0.0, t1 = 0.0, t2 = 0.0;
  for (const Term& t : basis.terms) {
    const double a = t.alpha;
    if (t.n == 1) {
      t0 += t.cn;
      t1 += -a * t.cn;
      t2 += 0.5 * a * a * t.cn;
    } else if (t.n == 2) {
      t1 += t.cn;
      t2 += -a * t.cn;
    } else if (t.n == 3) {
      t2 += t.cn;
    }
  }
  RadialPoint point;
  point.R = t0;
  point.dR = t1;
  point.d2R = 2.0 * t2;
  // R R' / r = t0 t1 / r + (t1^2 + 2 t0 t2) + O(r); (R / r)^2 = t0^2 / r^2 + ... or t1^2 when t0 = 0.
  point.RdROverR = limitAtZero(t0 * t1, t1 * t1 + 2.0 * t0 * t2);
  point.ROverRSquared = limitAtZero(t0 * t0, t1 * t1);
  return point;
}

namespace {

// exp(y) for -700 <= y <= 700 (a normal number there), in IEEE additions and
// multiplications only, so that a loop of it vectorises and every build gives
// the same bits: y = k ln 2 + f with |f| <= ln 2 / 2 (Cody and Waite's split
// of ln 2, exact products k ln2Hi for |k| < 2^11), e^f by its Taylor series
// to f^13 (the remainder below 5e-18 relative), times 2^k through the
// exponent bits. Within about two units in the last place of the exact value.
STOTAB_LANES_INLINE double expInRange(double y) {
  constexpr double kInvLn2 = 0x1.71547652b82fep0;
  constexpr double kLn2Hi = 0x1.62e42fee00000p-1;
  constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
  constexpr double kShift = 0x1.8p52;  // adding it rounds to an integer in the low bits
  const double shifted = y * kInvLn2 + kShift;
  const double k = shifted - kShift;
  const double f = (y - k * kLn2Hi) - k * kLn2Lo;
  double p = 1.0 / 6227020800.0;  // 1/13!
  p = p * f + 1.0 / 479001600.0;
  p = p * f + 1.0 / 39916800.0;
  p = p * f + 1.0 / 3628800.0;
  p = p * f + 1.0 / 362880.0;
  p = p * f + 1.0 / 40320.0;
  p = p * f + 1.0 / 5040.0;
  p = p * f + 1.0 / 720.0;
  p = p * f + 1.0 / 120.0;
  p = p * f + 1.0 / 24.0;
  p = p * f + 1.0 / 6.0;
  p = p * f + 0.5;
  p = p * f + 1.0;
  p = p * f + 1.0;
  // k sits in the low bits of `shifted`; adding it to p's exponent scales by
  // 2^k (unsigned: the arithmetic wraps, as two's complement needs).
  const std::uint64_t k2 = std::bit_cast<std::uint64_t>(shifted) - std::bit_cast<std::uint64_t>(kShift);
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(p) + (k2 << 52));
}

// The bits of |x| as an integer: for x >= 0 they sort as the numbers do.
constexpr std::int64_t kNoBits = std::numeric_limits<std::int64_t>::max();
STOTAB_LANES_INLINE std::int64_t magnitudeBits(double x) {
  return std::bit_cast<std::int64_t>(x) & std::numeric_limits<std::int64_t>::max();
}

// What one chunk of points shares among the terms.
struct ChunkPoints {
  std::span<const double> x, inverse;  // r, 1 / r
  double smallest = 0.0, largest = 0.0;      // of r; NaN when a point is not finite
};

// Whether every product of the term on the chunk, its derivatives' parts
// included, is below a tenth of the smallest subnormal for certain: such a
// term adds exactly zero (the case of a fast exponential far out on a grid).
bool vanishesOnChunk(std::span<const OrbitalBasis* const> bases, std::size_t k,
                     const ChunkPoints& points) {
  const Term& shared = bases.front()->terms[k];
  const double a = shared.alpha;
  const double m = static_cast<double>(shared.n - 1);
  if (!(a > 0.0 && points.smallest > 0.0 && points.largest < DBL_MAX)) return false;
  double logCn = -INFINITY;
  for (const OrbitalBasis* basis : bases) {
    const double value = basis->terms[k].logAbsCn;
    if (basis->broken || std::isnan(value)) return false;
    logCn = std::max(logCn, value);
  }
  // (n - 1) log r - alpha r is concave: largest at (n - 1) / alpha, or at an end.
  const double top = std::clamp(m > 0.0 ? m / a : 0.0, points.smallest, points.largest);
  const double shape = m * std::log(top) - a * top;
  // The parts r^-1 and r^-2 of R' / r and R'' and their coefficients.
  const double inverse = std::max(0.0, -2.0 * std::log(points.smallest));
  const double coefficient = std::max({1.0, std::fabs(m), a, std::fabs(m * (m - 1.0)),
                                       std::fabs(2.0 * a * m), a * a});
  const double bound = logCn + shape + inverse + std::log(3.0 * coefficient);
  return bound < -800.0;
}

// The sums of radialValues at the points x away from the nucleus, per orbital
// R, R', R'', R / r and R' / r, each n long.
STOTAB_LANES_INLINE void radialValuesAwayBody(std::span<const OrbitalBasis* const> bases,
                                              const ChunkPoints& points, std::span<double> sums) {
  const std::span<const double> x = points.x, inverse = points.inverse;
  const std::size_t count = bases.size();
  const std::size_t n = x.size();
  std::vector<double> buffer(9 * n);
  const auto array = [&](std::size_t k) { return std::span<double>(buffer.data() + k * n, n); };
  const std::span<double> e = array(0), power = array(1), scratch = array(2);
  const std::span<double> g0 = array(3), g1 = array(4), g2 = array(5);
  const std::span<double> d1 = array(6), d2 = array(7), d3 = array(8);
  const std::size_t terms = bases.front()->terms.size();
  for (std::size_t k = 0; k < terms; ++k) {
    if (vanishesOnChunk(bases, k, points)) continue;
    const Term& shared = bases.front()->terms[k];
    const double n1 = static_cast<double>(shared.n);
    const double a = shared.alpha;
    const double ll = (n1 - 1.0) * (n1 - 2.0);
    const double la = -2.0 * a * (n1 - 1.0);
    const double aa = a * a;
    // The term's shape r^(n-1+s) e^(-alpha r) for s = 0, -1, -2 and the
    // combinations R', R' / r and R'' take of them, shared by the group;
    // each orbital scales them by its C N. A plain product wherever every
    // factor is a finite normal number on the whole chunk (checked without
    // branches, so that the loops vectorise).
    for (std::size_t j = 0; j < n; ++j) {
      const double y = -a * x[j];
      e[j] = expInRange(y);  // unused unless the chunk is in range
    }
    // -alpha r, monotonic in r, lies in expInRange's range on the whole chunk
    // (false for NaN).
    const double yNear = -a * points.smallest, yFar = -a * points.largest;
    bool plain = yNear >= -700.0 && yNear <= 700.0 && yFar >= -700.0 && yFar <= 700.0;
    powIntOver(x, static_cast<std::int32_t>(shared.n - 1), power, scratch);
    // The ranges of the magnitudes as the bits of |value|, whose order as
    // integers is the order of the numbers, NaN above infinity: integer
    // reductions vectorise where floating-point ones would not.
    std::int64_t lowBits = kNoBits, highBits = 0, powerLow = kNoBits, powerHigh = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const double s0 = power[j] * e[j];
      const double s1 = s0 * inverse[j];
      const double s2 = s1 * inverse[j];
      g0[j] = s0;
      g1[j] = s1;
      g2[j] = s2;
      // Where these are used every part is finite, so a part whose
      // coefficient is zero adds an exact zero.
      d1[j] = (n1 - 1.0) * s1 + -a * s0;
      d2[j] = (n1 - 1.0) * s2 + -a * s1;
      d3[j] = ll * s2 + (la * s1 + aa * s0);
    }
    for (std::size_t j = 0; j < n; ++j) {
      const std::int64_t b0 = magnitudeBits(g0[j]), b1 = magnitudeBits(g1[j]);
      const std::int64_t b2 = magnitudeBits(g2[j]), bp = magnitudeBits(power[j]);
      lowBits = std::min(lowBits, std::min(b2, std::min(b0, b1)));
      highBits = std::max(highBits, std::max(b2, std::max(b0, b1)));
      powerLow = std::min(powerLow, bp);
      powerHigh = std::max(powerHigh, bp);
    }
    const double smallest = std::bit_cast<double>(lowBits);
    const double largest = std::bit_cast<double>(highBits);
    plain = plain && (n == 0 || (finiteNormal(std::bit_cast<double>(powerLow)) &&
                                 finiteNormal(std::bit_cast<double>(powerHigh)) &&
                                 finiteNormal(smallest) && finiteNormal(largest)));
    // A bound on the coefficients of the combinations, for their range.
    const double scale = 3.0 * std::max({1.0, std::fabs(n1 - 1.0), std::fabs(a), std::fabs(ll),
                                         std::fabs(la), aa});
    bool exact = false;  // e holds std::exp for the logarithmic route
    for (std::size_t o = 0; o < count; ++o) {
      const Term& t = bases[o]->terms[k];
      double* R = sums.data() + 5 * n * o;
      double* dR = R + n;
      double* d2R = dR + n;
      double* ROverR = d2R + n;
      double* dROverR = ROverR + n;
      const double c = t.cn;
      const double magnitude = std::fabs(c);
      if (plain && t.direct && magnitude * smallest >= 4.0 * DBL_MIN &&
          magnitude * largest * scale <= DBL_MAX / 4.0) {
        for (std::size_t j = 0; j < n; ++j) {
          R[j] += c * g0[j];
          dR[j] += c * d1[j];
          d2R[j] += c * d3[j];
          ROverR[j] += c * g1[j];
          dROverR[j] += c * d2[j];
        }
        continue;
      }
      if (!exact) {
        for (std::size_t j = 0; j < n; ++j) e[j] = std::exp(-a * x[j]);
        exact = true;
      }
      for (std::size_t j = 0; j < n; ++j) {
        // C N r^(n-1+s) e^(-alpha r) for s = 0, -1, -2: directly, or in
        // logarithms where a factor leaves the range of doubles (large
        // n alpha r, r close to 0) while the product may not.
        double zero = t.cn * power[j] * e[j];
        double minus1 = zero / x[j];
        double minus2 = minus1 / x[j];
        if (!(t.direct && e[j] >= DBL_MIN && finiteNormal(power[j]) && finiteNormal(zero) &&
              finiteNormal(minus1) && finiteNormal(minus2))) {
          const double logX = std::log(x[j]);
          const double L = t.logAbsCn + static_cast<double>(t.n - 1) * logX - t.alpha * x[j];
          minus2 = t.sign * std::exp(L - 2.0 * logX);
          minus1 = t.sign * std::exp(L - logX);
          zero = t.sign * std::exp(L);
        }
        // Parts whose coefficient is zero are skipped: their power of r may
        // be infinite close to the nucleus.
        R[j] += zero;
        ROverR[j] += minus1;
        if (n1 != 1.0) {
          dR[j] += (n1 - 1.0) * minus1;
          dROverR[j] += (n1 - 1.0) * minus2;
        }
        dR[j] += -a * zero;
        dROverR[j] += -a * minus1;
        if (n1 != 1.0 && n1 != 2.0) d2R[j] += ll * minus2;
        if (n1 != 1.0) d2R[j] += la * minus1;
        d2R[j] += aa * zero;
      }
    }
  }
}

[[gnu::noinline]] void radialValuesAwayPortable(std::span<const OrbitalBasis* const> bases,
                                                const ChunkPoints& points, std::span<double> sums) {
  radialValuesAwayBody(bases, points, sums);
}

[[gnu::noinline]] STOTAB_AVX2 void radialValuesAwayAvx2(std::span<const OrbitalBasis* const> bases,
                                                        const ChunkPoints& points,
                                                        std::span<double> sums) {
  radialValuesAwayBody(bases, points, sums);
}

void radialValuesAway(GridKernels kernels, std::span<const OrbitalBasis* const> bases,
                      const ChunkPoints& points, std::span<double> sums) {
  if (STOTAB_HAS_AVX2_BUILD && kernels == GridKernels::kAvx2) {
    radialValuesAwayAvx2(bases, points, sums);
  } else {
    radialValuesAwayPortable(bases, points, sums);
  }
}

}  // namespace

void radialValues(std::span<const OrbitalBasis* const> bases, std::span<const double> r,
                  std::span<const RadialOutput> out, GridKernels kernels) {
  const std::size_t count = bases.size();
  // The limits at the nucleus; every other point goes through the terms.
  std::vector<std::size_t> away;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i] != 0.0) {
      away.push_back(i);
      continue;
    }
    for (std::size_t o = 0; o < count; ++o) {
      const RadialPoint point = atNucleus(*bases[o]);
      out[o].R[i] = point.R;
      out[o].dR[i] = point.dR;
      out[o].d2R[i] = point.d2R;
      out[o].RdROverR[i] = point.RdROverR;
      out[o].ROverRSquared[i] = point.ROverRSquared;
    }
  }
  const std::size_t n = away.size();
  std::vector<double> buffer(2 * n);
  const std::span<double> x(buffer.data(), n), inverse(buffer.data() + n, n);
  ChunkPoints points{x, inverse, n ? r[away[0]] : 0.0, n ? r[away[0]] : 0.0};
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = r[away[j]];
    inverse[j] = 1.0 / x[j];
    if (!std::isfinite(x[j])) points.largest = kNaN;
    points.smallest = std::min(points.smallest, x[j]);
    points.largest = std::max(points.largest, x[j]);
  }
  // Per orbital: R, R', R'', R / r and R' / r.
  std::vector<double> sums(5 * n * count, 0.0);

  radialValuesAway(kernels, bases, points, sums);
  for (std::size_t o = 0; o < count; ++o) {
    const double* R = sums.data() + 5 * n * o;
    const double* dR = R + n;
    const double* d2R = dR + n;
    const double* ROverR = d2R + n;
    const double* dROverR = ROverR + n;
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t i = away[j];
      out[o].R[i] = R[j];
      out[o].dR[i] = dR[j];
      out[o].d2R[i] = d2R[j];
      out[o].RdROverR[i] = R[j] * dROverR[j];
      out[o].ROverRSquared[i] = ROverR[j] * ROverR[j];
    }
  }
}

}  // namespace stotab::properties
