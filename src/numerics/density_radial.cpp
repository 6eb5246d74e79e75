#include "numerics/density_radial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "numerics/factorial_power.h"
#include "numerics/lanes.h"
#include "numerics/silent_diagnostics.h"
#include "numerics/slater_radial.h"

namespace stotab {

namespace {

// Series longer than this are not prepared; their factorial is infinite, so
// the general route ends them after one term.
constexpr std::int32_t kMaxPreparedSeries = kMaxFiniteFactorial + 1;
// Exponents of A1 + A2 reach m1 + m2 + 4.
constexpr int kMaxPairExponent = 2 * kMaxPreparedSeries + 4;

// fn(e) for every exponent e of A1 + A2 a prepared pair reaches: k! up to
// the largest finite one, then +infinity, as factorialOf gives them.
constexpr std::array<double, kMaxPairExponent + 1> kPairFactorials = [] {
  std::array<double, kMaxPairExponent + 1> table{};
  for (int e = 0; e <= kMaxPairExponent; ++e) {
    table[e] = e <= kMaxFiniteFactorial ? detail::kFactorials[e <= 1 ? 0 : e]
                                        : std::numeric_limits<double>::infinity();
  }
  return table;
}();

// x^0 to x^maxExponent as binary powering forms them: it multiplies 1.0 by the
// squares x, x^2, x^4, ... of the set bits from the lowest up, so x^e is the
// power of e without its highest bit times the square of that bit.
void powersOf(double x, std::int32_t maxExponent, double* power) {
  double square = x;
  power[0] = 1.0;
  for (std::int32_t bit = 1; bit <= maxExponent; bit *= 2) {
    const std::int32_t end = std::min(2 * bit - 1, maxExponent);
    for (std::int32_t e = bit; e <= end; ++e) power[e] = power[e - bit] * square;
    if (2 * bit <= maxExponent) square = square * square;
  }
}

}  // namespace

void DensityRadial::reset(std::int32_t k, std::int32_t maxPartnerM) {
  k_ = k;
  tailCount_ = std::clamp(maxPartnerM - k + 2, 0, kMaxPreparedSeries);
  pool_.clear();
  packed_.clear();
}

PreparedDensity DensityRadial::prepare(std::int32_t m, double A) {
  PreparedDensity d;
  d.m = m;
  d.A = A;
  const std::int32_t terms = m + k_ + 2;  // quiet densities: m >= k - 2
  d.F = factorialOf(terms);
  d.lead = powInt(A, terms + 1);
  d.fOverLead = d.F / d.lead;
  if (k_ < m + 2) d.invLow = 1.0 / powInt(A, m - k_ + 2);
  if (terms <= kMaxPreparedSeries) {
    double power[kMaxPreparedSeries + 1];
    powersOf(A, terms, power);
    d.series = static_cast<std::int32_t>(pool_.size());
    for (std::int32_t p = 0; p < terms; ++p) pool_.push_back((d.F / factorialOf(terms - p)) / power[p + 1]);
    d.tail = static_cast<std::int32_t>(pool_.size());
    for (std::int32_t j = 0; j < tailCount_; ++j) pool_.push_back((factorialOf(j) * d.F) / d.lead);
  }
  return d;
}

bool DensityRadial::prepared(const PreparedDensity& d1, const PreparedDensity& d2) const {
  return d1.series >= 0 && d2.series >= 0 && d1.m - k_ + 1 < tailCount_ && d2.m - k_ + 1 < tailCount_;
}

void DensityRadial::radial(const PreparedDensity& d1, const PreparedDensity& d2, double& forward,
                           double& backward) const {
  const std::int32_t k = k_;
  const std::int32_t high = d1.m + d2.m + 4;
  if (!prepared(d1, d2)) {
    SilentDiagnostics silent;
    forward = slaterRadial(k, d1.m, d1.A, d2.m, d2.A, silent);
    backward = slaterRadial(k, d2.m, d2.A, d1.m, d1.A, silent);
    return;
  }
  double pairPower[kMaxPairExponent + 1];
  powersOf(d1.A + d2.A, high, pairPower);

  // Series of both regions: S1 (r1 < r2) and S2 (r2 < r1), each summed in its
  // own order, side by side.
  const double* u1 = pool_.data() + d1.series;
  const double* u2 = pool_.data() + d2.series;
  const std::int32_t n1 = d1.m + k + 2;
  const std::int32_t n2 = d2.m + k + 2;
  const std::int32_t common = std::min(n1, n2);
  double S1 = 0.0;
  double S2 = 0.0;
  std::int32_t p = 0;
  for (; p < common; ++p) {
    const double f = factorialOf(high - 1 - p);
    const double pw = pairPower[high - p];
    S1 = S1 + u1[p] * f / pw;
    S2 = S2 + u2[p] * f / pw;
  }
  for (std::int32_t q = p; q < n1; ++q) S1 = S1 + u1[q] * factorialOf(high - 1 - q) / pairPower[high - q];
  for (std::int32_t q = p; q < n2; ++q) S2 = S2 + u2[q] * factorialOf(high - 1 - q) / pairPower[high - q];

  double T1;
  if (k < d2.m + 2) {
    const std::int32_t j = d2.m - k + 1;
    T1 = pool_[d1.tail + j] * (d2.invLow - 1.0 / pairPower[j + 1]);
  } else {
    T1 = d1.fOverLead * std::log(d1.A / d2.A + 1.0);
  }
  double T2;
  if (k < d1.m + 2) {
    const std::int32_t j = d1.m - k + 1;
    T2 = pool_[d2.tail + j] * (d1.invLow - 1.0 / pairPower[j + 1]);
  } else {
    T2 = d2.fOverLead * std::log(d2.A / d1.A + 1.0);
  }
  forward = ((-S1 + T1) - S2) + T2;
  backward = ((-S2 + T2) - S1) + T1;
}

static_assert(DensityRadial::kBatch == kLanes);

namespace {

// Rows of a packed group: A, invLow, fOverLead, then the series factors
// p = 0 to m + k + 1, then the tail factors j = 0 to tailCount - 1.
constexpr std::int32_t kRowA = 0;
constexpr std::int32_t kRowInvLow = 1;
constexpr std::int32_t kRowFOverLead = 2;
constexpr std::int32_t kRowSeries = 3;

// What the batches of one call of radialGroup share: the first density, the
// orders, and the numerators of S1 (u1 * f) and the factorials of S2.
struct GroupRow {
  const double* pool;
  const PreparedDensity* d1;
  std::int32_t k, m2, high, n1, n2;
  const double* numerator;
  const double* factorial;
};

// B batches of kLanes second densities, at P, P + kLanes, ... (row q of a
// batch's lanes at + q * w), into forward and backward. Each lane does the
// operations of radial() in its order; the B batches and the two regions'
// series only run side by side, so that the divisions of one chain need not
// wait for the sums of another.
template <int B>
STOTAB_LANES_INLINE void radialBatches(const GroupRow& g, const double* P, std::size_t w, double* forward,
                                       double* backward) {
  const PreparedDensity& d1 = *g.d1;
  const std::int32_t high = g.high;
  Lanes A2[B];
  for (int b = 0; b < B; ++b) loadLanes(A2[b], P + b * kLanes + kRowA * w);

  // The powers of A1 + A2 lane by lane, in the order of powersOf.
  Lanes pairPower[kMaxPairExponent + 1][B];
  Lanes square[B];
  for (int b = 0; b < B; ++b) {
    square[b] = splat(d1.A) + A2[b];
    pairPower[0][b] = splat(1.0);
  }
  for (std::int32_t bit = 1; bit <= high; bit *= 2) {
    const std::int32_t end = std::min(2 * bit - 1, high);
    for (std::int32_t e = bit; e <= end; ++e) {
      for (int b = 0; b < B; ++b) pairPower[e][b] = pairPower[e - bit][b] * square[b];
    }
    if (2 * bit <= high) {
      for (int b = 0; b < B; ++b) square[b] = square[b] * square[b];
    }
  }

  Lanes S1[B];
  Lanes S2[B];
  for (int b = 0; b < B; ++b) S1[b] = S2[b] = splat(0.0);
  const double* series = P + kRowSeries * w;
  const std::int32_t common = std::min(g.n1, g.n2);
  std::int32_t p = 0;
  for (; p < common; ++p) {
    for (int b = 0; b < B; ++b) {
      S1[b] = S1[b] + splat(g.numerator[p]) / pairPower[high - p][b];
      Lanes u;
      loadLanes(u, series + static_cast<std::size_t>(p) * w + b * kLanes);
      S2[b] = S2[b] + u * splat(g.factorial[p]) / pairPower[high - p][b];
    }
  }
  for (std::int32_t q = p; q < g.n1; ++q) {
    for (int b = 0; b < B; ++b) S1[b] = S1[b] + splat(g.numerator[q]) / pairPower[high - q][b];
  }
  for (std::int32_t q = p; q < g.n2; ++q) {
    for (int b = 0; b < B; ++b) {
      Lanes u;
      loadLanes(u, series + static_cast<std::size_t>(q) * w + b * kLanes);
      S2[b] = S2[b] + u * splat(g.factorial[q]) / pairPower[high - q][b];
    }
  }

  const std::int32_t k = g.k;
  const std::int32_t j1 = g.m2 - k + 1;  // T1's tail factor and power
  const std::int32_t j2 = d1.m - k + 1;  // T2's
  for (int b = 0; b < B; ++b) {
    const double* lanes = P + b * kLanes;
    Lanes T1;
    if (k < g.m2 + 2) {
      Lanes invLow;
      loadLanes(invLow, lanes + kRowInvLow * w);
      T1 = splat(g.pool[d1.tail + j1]) * (invLow - splat(1.0) / pairPower[j1 + 1][b]);
    } else {
      for (int l = 0; l < kLanes; ++l) T1[l] = d1.fOverLead * std::log(d1.A / A2[b][l] + 1.0);
    }
    Lanes T2;
    if (k < d1.m + 2) {
      Lanes tail;
      loadLanes(tail, lanes + static_cast<std::size_t>(kRowSeries + g.n2 + j2) * w);
      T2 = tail * (splat(d1.invLow) - splat(1.0) / pairPower[j2 + 1][b]);
    } else {
      Lanes fOverLead;
      loadLanes(fOverLead, lanes + kRowFOverLead * w);
      for (int l = 0; l < kLanes; ++l) T2[l] = fOverLead[l] * std::log(A2[b][l] / d1.A + 1.0);
    }
    storeLanes(forward + b * kLanes, ((-S1[b] + T1) - S2[b]) + T2);
    storeLanes(backward + b * kLanes, ((-S2[b] + T2) - S1[b]) + T1);
  }
}

// The body of radialGroup (see there) once the pair is known to be prepared:
// `pool` holds the first density's factors, `packed` the group's rows at
// their offset. Two batches at a time while both hold densities of the group.
STOTAB_LANES_INLINE void radialGroupLanes(const double* pool, const double* packed, std::int32_t k,
                                          const PreparedDensity& d1, std::int32_t m2, std::int32_t count,
                                          std::int32_t width, std::int32_t start, double* forward,
                                          double* backward) {
  const std::int32_t high = d1.m + m2 + 4;
  const std::int32_t n1 = d1.m + k + 2;
  const std::int32_t n2 = m2 + k + 2;
  double numerator[kMaxPreparedSeries + 1];
  double factorial[kMaxPreparedSeries + 1];
  const double* u1 = pool + d1.series;
  // high - 1 - p >= 0: quiet densities have m >= k - 2.
  const double* fn = kPairFactorials.data() + (high - 1);
  for (std::int32_t p = 0; p < n1; ++p) numerator[p] = u1[p] * fn[-p];
  for (std::int32_t p = 0; p < n2; ++p) factorial[p] = fn[-p];
  const GroupRow row{pool, &d1, k, m2, high, n1, n2, numerator, factorial};
  const std::size_t w = static_cast<std::size_t>(width);
  std::int32_t s = start;
  for (; s + kLanes < count; s += 2 * kLanes) {
    radialBatches<2>(row, packed + s, w, forward + (s - start), backward + (s - start));
  }
  if (s < count) radialBatches<1>(row, packed + s, w, forward + (s - start), backward + (s - start));
}

void radialGroupPortable(const double* pool, const double* packed, std::int32_t k, const PreparedDensity& d1,
                         std::int32_t m2, std::int32_t count, std::int32_t width, std::int32_t start,
                         double* forward, double* backward) {
  radialGroupLanes(pool, packed, k, d1, m2, count, width, start, forward, backward);
}

STOTAB_AVX2 void radialGroupAvx2(const double* pool, const double* packed, std::int32_t k,
                                 const PreparedDensity& d1, std::int32_t m2, std::int32_t count,
                                 std::int32_t width, std::int32_t start, double* forward, double* backward) {
  radialGroupLanes(pool, packed, k, d1, m2, count, width, start, forward, backward);
}

}  // namespace

DensityRadial::Group DensityRadial::pack(const PreparedDensity* const* densities, int count) {
  Group g;
  g.m = densities[0]->m;
  g.count = count;
  g.width = count + kBatch - 1;
  if (densities[0]->series < 0) return g;
  const std::int32_t rows = kRowSeries + g.m + k_ + 2 + tailCount_;
  g.offset = static_cast<std::int32_t>(packed_.size());
  packed_.resize(packed_.size() + static_cast<std::size_t>(rows) * static_cast<std::size_t>(g.width));
  double* out = packed_.data() + g.offset;
  const std::size_t width = static_cast<std::size_t>(g.width);
  for (std::int32_t s = 0; s < g.width; ++s) {
    const PreparedDensity& d = *densities[std::min(s, count - 1)];  // the last one repeated
    out[kRowA * width + s] = d.A;
    out[kRowInvLow * width + s] = d.invLow;
    out[kRowFOverLead * width + s] = d.fOverLead;
    for (std::int32_t q = kRowSeries; q < rows; ++q) out[q * width + s] = pool_[d.series + (q - kRowSeries)];
  }
  return g;
}

void DensityRadial::radialGroup(const PreparedDensity& d1, const Group& g, const PreparedDensity* const* densities,
                                int start, double* forward, double* backward) const {
  // Whether a density is prepared depends on its m alone, which the group shares.
  if (g.offset < 0 || !prepared(d1, *densities[0])) {
    for (int s = start; s < g.count; ++s) radial(d1, *densities[s], forward[s - start], backward[s - start]);
    return;
  }
  if (avx2_) {
    radialGroupAvx2(pool_.data(), packed_.data() + g.offset, k_, d1, g.m, g.count, g.width, start, forward,
                    backward);
  } else {
    radialGroupPortable(pool_.data(), packed_.data() + g.offset, k_, d1, g.m, g.count, g.width, start, forward,
                        backward);
  }
}

}  // namespace stotab
