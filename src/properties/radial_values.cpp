#include "properties/radial_values.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "numerics/lanes.h"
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

// The bits of four doubles side by side.
using LaneBits = std::int64_t __attribute__((vector_size(kLanes * sizeof(std::int64_t))));
using LaneWords = std::uint64_t __attribute__((vector_size(kLanes * sizeof(std::uint64_t))));

// The bits of one vector as another of the same size (a copy, which the
// compiler makes nothing of; std::bit_cast of vector types trips UBSan).
template <typename To, typename From>
STOTAB_LANES_INLINE To lanesAs(const From& v) {
  static_assert(sizeof(To) == sizeof(From));
  To out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

// The smallest and the largest of runs of magnitudes (minpd and maxpd; NaN
// is left out, and where it could arise the range already fails, see below).
STOTAB_LANES_INLINE void widen(Lanes m, Lanes& smallest, Lanes& largest) {
  smallest = m < smallest ? m : smallest;
  largest = m > largest ? m : largest;
}

STOTAB_LANES_INLINE Lanes lanesAt(const double* p) {
  Lanes v;
  loadLanes(v, p);
  return v;
}

STOTAB_LANES_INLINE Lanes magnitudeOf(Lanes x) {
  constexpr std::int64_t kAllButSign = std::numeric_limits<std::int64_t>::max();
  return lanesAs<Lanes>(lanesAs<LaneBits>(x) &
                        LaneBits{kAllButSign, kAllButSign, kAllButSign, kAllButSign});
}

// exp(y) for -700 <= y <= 700 (a normal number there), in IEEE additions and
// multiplications only, so that every build gives the same bits: y = k ln 2 +
// f with |f| <= ln 2 / 2 (Cody and Waite's split of ln 2, exact products
// k ln2Hi for |k| < 2^11), e^f by its Taylor series to f^13 (the remainder
// below 5e-18 relative), times 2^k through the exponent bits. Within about two
// units in the last place of the exact value. G runs of lanes at once: each
// is a long chain of dependent steps, which the processor overlaps.
template <int G>
STOTAB_LANES_INLINE void expInRange(Lanes (&v)[G]) {
  const Lanes shift = splat(0x1.8p52);  // adding it rounds to an integer in the low bits
  // 1/13!, 1/12!, ..., 1/2, 1, 1.
  constexpr double kSeries[] = {1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0,
                                1.0 / 3628800.0,    1.0 / 362880.0,    1.0 / 40320.0,
                                1.0 / 5040.0,       1.0 / 720.0,       1.0 / 120.0,
                                1.0 / 24.0,         1.0 / 6.0,         0.5,
                                1.0,                1.0};
  Lanes shifted[G], f[G], p[G];
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) {
    shifted[g] = v[g] * splat(0x1.71547652b82fep0) + shift;  // y / ln 2
    const Lanes k = shifted[g] - shift;
    f[g] = (v[g] - k * splat(0x1.62e42fee00000p-1)) - k * splat(0x1.a39ef35793c76p-33);
    p[g] = splat(kSeries[0]);
  }
#pragma GCC unroll 16
  for (int i = 1; i < 14; ++i) {
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) p[g] = p[g] * f[g] + splat(kSeries[i]);
  }
  // k sits in the low bits of `shifted`; adding it to p's exponent scales by
  // 2^k (unsigned: the arithmetic wraps, as two's complement needs).
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) {
    const LaneWords k2 = lanesAs<LaneWords>(shifted[g]) - lanesAs<LaneWords>(shift);
    v[g] = lanesAs<Lanes>(lanesAs<LaneWords>(p[g]) + (k2 << 52));
  }
}

// std::exp(v): +0 below -746 without the call (std::exp rounds every value
// below half the smallest subnormal, e^-745.13, to +0 as well).
inline double expOrZero(double v) { return v < -746.0 ? 0.0 : std::exp(v); }

// What one chunk of points shares among the terms: r and 1 / r, padded to
// whole lanes with copies of the last point.
struct ChunkPoints {
  std::span<const double> x, inverse;
  std::size_t count = 0;                 // the points, without the padding
  double smallest = 0.0, largest = 0.0;  // of r; NaN when a point is not finite
};

// Whether every product of the term on the chunk, its derivatives' parts
// included, is below e^-750 (a twenty-fifth of the smallest subnormal) for
// certain: such a term adds exactly zero (the case of a fast exponential far
// out on a grid), and leaving it out gives the same bits (a sum that starts
// at +0 is never -0, so adding a zero of either sign leaves it as it is).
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
  return bound < -750.0;
}

// How one orbital takes one term on a chunk.
enum class Route : std::uint8_t {
  kNone,    // the term vanishes on the chunk
  kPlain,   // the shared products scaled by C N, every one a finite normal number
  kLogged,  // point by point, in logarithms where a factor leaves the doubles
};

// e^(-a x) by expInRange at the points of `blocks` runs of lanes, into `e`.
template <int G>
STOTAB_LANES_INLINE void expOfRuns(double a, const double* x, double* e) {
  Lanes v[G];
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) v[g] = splat(-a) * lanesAt(x + g * kLanes);
  expInRange(v);
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) storeLanes(e + g * kLanes, v[g]);
}

STOTAB_LANES_INLINE void expOfBlocks(double a, const double* x, double* e, std::size_t blocks) {
  constexpr std::size_t kGroup = 4;
  std::size_t b = 0;
  for (; b + kGroup <= blocks; b += kGroup) expOfRuns<kGroup>(a, x + b * kLanes, e + b * kLanes);
  for (; b < blocks; ++b) expOfRuns<1>(a, x + b * kLanes, e + b * kLanes);
}

// The term's shape r^(n-1+s) e^(-alpha r) for s = 0, -1 and the combinations
// R', R' / r and R'' take of it, per term and run of lanes.
constexpr std::size_t kShapes = 5;
enum Shape : std::size_t { kR0, kR1, kDR, kDROverR, kD2R };

// Where the kLanes values of shape s of term k at run b sit among a chunk's
// shapes (runs of lanes outermost, so that an orbital's sums read them in order).
constexpr std::size_t shapeIndex(std::size_t terms, std::size_t b, std::size_t k, Shape s) {
  return ((b * terms + k) * kShapes + s) * kLanes;
}

// What the sums of one orbital read of a chunk's terms.
struct ChunkTerms {
  const double* shapes;  // per run of lanes, term and Shape, kLanes values
  std::size_t terms;
  const Route* routes;          // per orbital and term
  const double* logged;         // the terms taken point by point
  const std::size_t* loggedAt;  // where each orbital's term starts in `logged`

  const double* shape(std::size_t b, std::size_t k, Shape s) const {
    return shapes + shapeIndex(terms, b, k, s);
  }
};

// Orbital o's R, R', R'', R R' / r and (R / r)^2 at G runs of lanes from run
// b on, the terms in order, in registers: G side by side, so that the
// processor overlaps their chains of additions.
template <int G>
STOTAB_LANES_INLINE void sumTerms(const ChunkTerms& chunk, const OrbitalBasis& basis,
                                  std::size_t o, std::size_t b, const ChunkPoints& points,
                                  std::span<const std::size_t> at, const RadialOutput& out) {
  Lanes R[G], dR[G], d2R[G], ROverR[G], dROverR[G];
#pragma GCC unroll 2
  for (int g = 0; g < G; ++g) R[g] = dR[g] = d2R[g] = ROverR[g] = dROverR[g] = splat(0.0);
  for (std::size_t k = 0; k < chunk.terms; ++k) {
    const Route route = chunk.routes[o * chunk.terms + k];
    if (route == Route::kNone) continue;
    const Term& t = basis.terms[k];
    if (route == Route::kPlain) {
      const Lanes c = splat(t.cn);
#pragma GCC unroll 2
      for (int g = 0; g < G; ++g) {
        const std::size_t run = b + static_cast<std::size_t>(g);
        R[g] = R[g] + c * lanesAt(chunk.shape(run, k, kR0));
        dR[g] = dR[g] + c * lanesAt(chunk.shape(run, k, kDR));
        d2R[g] = d2R[g] + c * lanesAt(chunk.shape(run, k, kD2R));
        ROverR[g] = ROverR[g] + c * lanesAt(chunk.shape(run, k, kR1));
        dROverR[g] = dROverR[g] + c * lanesAt(chunk.shape(run, k, kDROverR));
      }
      continue;
    }
    const double n1 = static_cast<double>(t.n);
    const double a = t.alpha;
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g) {
      const double* values =
          chunk.logged + chunk.loggedAt[o * chunk.terms + k] + 3 * (b + static_cast<std::size_t>(g)) * kLanes;
      const Lanes zero = lanesAt(values), minus1 = lanesAt(values + kLanes),
                  minus2 = lanesAt(values + 2 * kLanes);
      // Parts whose coefficient is zero are skipped: their power of r may
      // be infinite close to the nucleus.
      R[g] = R[g] + zero;
      ROverR[g] = ROverR[g] + minus1;
      if (n1 != 1.0) {
        dR[g] = dR[g] + splat(n1 - 1.0) * minus1;
        dROverR[g] = dROverR[g] + splat(n1 - 1.0) * minus2;
      }
      dR[g] = dR[g] + splat(-a) * zero;
      dROverR[g] = dROverR[g] + splat(-a) * minus1;
      if (n1 != 1.0 && n1 != 2.0) d2R[g] = d2R[g] + splat((n1 - 1.0) * (n1 - 2.0)) * minus2;
      if (n1 != 1.0) d2R[g] = d2R[g] + splat(-2.0 * a * (n1 - 1.0)) * minus1;
      d2R[g] = d2R[g] + splat(a * a) * zero;
    }
  }
#pragma GCC unroll 2
  for (int g = 0; g < G; ++g) {
    const Lanes RdROverR = R[g] * dROverR[g], ROverRSquared = ROverR[g] * ROverR[g];
    for (int l = 0; l < kLanes; ++l) {
      const std::size_t j = (b + static_cast<std::size_t>(g)) * kLanes + static_cast<std::size_t>(l);
      if (j >= points.count) break;
      const std::size_t i = at[j];
      out.R[i] = R[g][l];
      out.dR[i] = dR[g][l];
      out.d2R[i] = d2R[g][l];
      out.RdROverR[i] = RdROverR[l];
      out.ROverRSquared[i] = ROverRSquared[l];
    }
  }
}

// The sums of radialValues at the points away from the nucleus, into `out` at
// the points' places `at`: first the shapes of every term on the whole chunk,
// shared by the group, with the ranges of their magnitudes, which decide each
// orbital's route; then each run of lanes orbital by orbital, the terms in
// order, in registers.
STOTAB_LANES_INLINE void radialValuesAwayBody(std::span<const OrbitalBasis* const> bases,
                                              const ChunkPoints& points,
                                              std::span<const std::size_t> at,
                                              std::span<const RadialOutput> out) {
  const std::size_t count = bases.size();
  const std::size_t terms = bases.front()->terms.size();
  const std::size_t blocks = points.x.size() / kLanes;
  if (blocks == 0) return;
  // Every value is written before it is read: left uninitialised.
  const auto shapes = std::make_unique_for_overwrite<double[]>(blocks * terms * kShapes * kLanes);
  const auto shapeAt = [&](std::size_t b, std::size_t k, Shape s) {
    return shapes.get() + shapeIndex(terms, b, k, s);
  };
  std::vector<Route> routes(count * terms, Route::kNone);
  // e^(-alpha r) by expInRange, one term at a time: a loop of its own, so that
  // the processor overlaps the long chains of dependent steps of its points.
  const auto e = std::make_unique_for_overwrite<double[]>(blocks * kLanes);
  // r^(n-1), and the running square of its powering.
  const auto p = std::make_unique_for_overwrite<double[]>(blocks * kLanes);
  const auto scratch = std::make_unique_for_overwrite<double[]>(blocks * kLanes);
  // The terms that an orbital takes point by point: C N r^(n-1+s) e^(-alpha r)
  // for s = 0, -1, -2 on the whole chunk, made before the sums, which then run
  // without calls.
  std::vector<double> logged;
  std::vector<std::size_t> loggedAt(count * terms, 0);
  std::vector<double> logs;  // log r, where the route has needed it (NaN before)

  for (std::size_t k = 0; k < terms; ++k) {
    if (vanishesOnChunk(bases, k, points)) continue;
    const Term& shared = bases.front()->terms[k];
    const double n1 = static_cast<double>(shared.n);
    const double a = shared.alpha;
    const double ll = (n1 - 1.0) * (n1 - 2.0);
    const double la = -2.0 * a * (n1 - 1.0);
    const double aa = a * a;
    const auto power = static_cast<std::int32_t>(shared.n - 1);
    // Unused unless the chunk is in range.
    expOfBlocks(a, points.x.data(), e.get(), blocks);
    powIntOver(points.x, power, std::span(p.get(), points.x.size()),
               std::span(scratch.get(), points.x.size()));
    // A plain product wherever every factor is a finite normal number on the
    // whole chunk: -alpha r, monotonic in r, lies in expInRange's range (false
    // for NaN), and every power and shape lies between DBL_MIN and DBL_MAX.
    // The ranges leave NaN out; NaN could only come of 0 * infinity, and with
    // the exponential in range, every power and r^(n-1) e^(-alpha r) normal,
    // no product of them and of 1 / r is NaN.
    const double yNear = -a * points.smallest, yFar = -a * points.largest;
    const bool inRange = yNear >= -700.0 && yNear <= 700.0 && yFar >= -700.0 && yFar <= 700.0;
    Lanes smallest = splat(INFINITY), largest = splat(0.0);
    Lanes powerLow = splat(INFINITY), powerHigh = splat(0.0);
    for (std::size_t b = 0; b < blocks; ++b) {
      const Lanes inverse = lanesAt(points.inverse.data() + b * kLanes);
      const Lanes pb = lanesAt(p.get() + b * kLanes);
      const Lanes s0 = pb * lanesAt(e.get() + b * kLanes);
      const Lanes s1 = s0 * inverse;
      const Lanes s2 = s1 * inverse;
      // Where these are used every part is finite, so a part whose
      // coefficient is zero adds an exact zero.
      storeLanes(shapeAt(b, k, kR0), s0);
      storeLanes(shapeAt(b, k, kR1), s1);
      storeLanes(shapeAt(b, k, kDR), splat(n1 - 1.0) * s1 + splat(-a) * s0);
      storeLanes(shapeAt(b, k, kDROverR), splat(n1 - 1.0) * s2 + splat(-a) * s1);
      storeLanes(shapeAt(b, k, kD2R), splat(ll) * s2 + (splat(la) * s1 + splat(aa) * s0));
      widen(magnitudeOf(s0), smallest, largest);
      widen(magnitudeOf(s1), smallest, largest);
      widen(magnitudeOf(s2), smallest, largest);
      widen(magnitudeOf(pb), powerLow, powerHigh);
    }
    double low = smallest[0], high = largest[0], pLow = powerLow[0], pHigh = powerHigh[0];
    for (int l = 1; l < kLanes; ++l) {
      low = std::min(low, smallest[l]);
      high = std::max(high, largest[l]);
      pLow = std::min(pLow, powerLow[l]);
      pHigh = std::max(pHigh, powerHigh[l]);
    }
    const bool plain =
        inRange && low >= DBL_MIN && high <= DBL_MAX && pLow >= DBL_MIN && pHigh <= DBL_MAX;
    // A bound on the coefficients of the combinations, for their range.
    const double scale = 3.0 * std::max({1.0, std::fabs(n1 - 1.0), std::fabs(a), std::fabs(ll),
                                         std::fabs(la), aa});
    bool exact = false;  // e holds std::exp
    for (std::size_t o = 0; o < count; ++o) {
      const Term& t = bases[o]->terms[k];
      const double magnitude = std::fabs(t.cn);
      if (plain && t.direct && magnitude * low >= 4.0 * DBL_MIN &&
          magnitude * high * scale <= DBL_MAX / 4.0) {
        routes[o * terms + k] = Route::kPlain;
        continue;
      }
      routes[o * terms + k] = Route::kLogged;
      if (!exact) {
        for (std::size_t j = 0; j < points.x.size(); ++j) e[j] = expOrZero(-a * points.x[j]);
        exact = true;
      }
      if (logs.empty()) logs.assign(points.x.size(), kNaN);
      loggedAt[o * terms + k] = logged.size();
      logged.resize(logged.size() + 3 * points.x.size());
      double* values = logged.data() + loggedAt[o * terms + k];
      for (std::size_t b = 0; b < blocks; ++b) {
        for (int l = 0; l < kLanes; ++l) {
          // C N r^(n-1+s) e^(-alpha r) for s = 0, -1, -2: directly, or in
          // logarithms where a factor leaves the range of doubles (large
          // n alpha r, r close to 0) while the product may not.
          const std::size_t j = b * kLanes + static_cast<std::size_t>(l);
          const double x = points.x[j];
          double zero = t.cn * p[j] * e[j];
          double minus1 = zero / x;
          double minus2 = minus1 / x;
          if (!(t.direct && e[j] >= DBL_MIN && finiteNormal(p[j]) && finiteNormal(zero) &&
                finiteNormal(minus1) && finiteNormal(minus2))) {
            if (std::isnan(logs[j])) logs[j] = std::log(x);
            const double logX = logs[j];
            const double L = t.logAbsCn + static_cast<double>(t.n - 1) * logX - t.alpha * x;
            minus2 = t.sign * expOrZero(L - 2.0 * logX);
            minus1 = t.sign * expOrZero(L - logX);
            zero = t.sign * expOrZero(L);
          }
          double* place = values + 3 * b * kLanes + static_cast<std::size_t>(l);
          place[0] = zero;
          place[kLanes] = minus1;
          place[2 * kLanes] = minus2;
        }
      }
    }
  }

  const ChunkTerms chunk{shapes.get(), terms, routes.data(), logged.data(), loggedAt.data()};
  for (std::size_t o = 0; o < count; ++o) {
    std::size_t b = 0;
    for (; b + 2 <= blocks; b += 2) sumTerms<2>(chunk, *bases[o], o, b, points, at, out[o]);
    for (; b < blocks; ++b) sumTerms<1>(chunk, *bases[o], o, b, points, at, out[o]);
  }
}

[[gnu::noinline]] void radialValuesAwayPortable(std::span<const OrbitalBasis* const> bases,
                                                const ChunkPoints& points,
                                                std::span<const std::size_t> at,
                                                std::span<const RadialOutput> out) {
  radialValuesAwayBody(bases, points, at, out);
}

[[gnu::noinline]] STOTAB_AVX2 void radialValuesAwayAvx2(std::span<const OrbitalBasis* const> bases,
                                                        const ChunkPoints& points,
                                                        std::span<const std::size_t> at,
                                                        std::span<const RadialOutput> out) {
  radialValuesAwayBody(bases, points, at, out);
}

}  // namespace

void radialValues(std::span<const OrbitalBasis* const> bases, std::span<const double> r,
                  std::span<const RadialOutput> out, GridKernels kernels) {
  const std::size_t count = bases.size();
  // The limits at the nucleus; every other point goes through the terms.
  std::vector<std::size_t> away;
  away.reserve(r.size());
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
  if (n == 0 || count == 0) return;
  const std::size_t padded = (n + kLanes - 1) / kLanes * kLanes;
  std::vector<double> buffer(2 * padded);
  const std::span<double> x(buffer.data(), padded), inverse(buffer.data() + padded, padded);
  ChunkPoints points{x, inverse, n, r[away[0]], r[away[0]]};
  for (std::size_t j = 0; j < padded; ++j) {
    x[j] = r[away[std::min(j, n - 1)]];
    inverse[j] = 1.0 / x[j];
    if (!std::isfinite(x[j])) points.largest = kNaN;
    points.smallest = std::min(points.smallest, x[j]);
    points.largest = std::max(points.largest, x[j]);
  }
  if (STOTAB_HAS_AVX2_BUILD && kernels == GridKernels::kAvx2) {
    radialValuesAwayAvx2(bases, points, away, out);
  } else {
    radialValuesAwayPortable(bases, points, away, out);
  }
}

}  // namespace stotab::properties
