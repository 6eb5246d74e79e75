#include "numerics/density_radial.h"

#include <algorithm>
#include <cmath>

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

// The body of radialBatch (see there) once the pair is known to be prepared:
// `pool` holds the prepared factors.
STOTAB_LANES_INLINE void radialLanes(const double* pool, std::int32_t k, const PreparedDensity& d1,
                                     const PreparedDensity* const (&d2)[kLanes], double (&forward)[kLanes],
                                     double (&backward)[kLanes]) {
  const std::int32_t m2 = d2[0]->m;
  const std::int32_t high = d1.m + m2 + 4;

  // The powers of A1 + A2 lane by lane, in the order of powersOf.
  Lanes pairPower[kMaxPairExponent + 1];
  Lanes square = splat(d1.A) + Lanes{d2[0]->A, d2[1]->A, d2[2]->A, d2[3]->A};
  pairPower[0] = splat(1.0);
  for (std::int32_t bit = 1; bit <= high; bit *= 2) {
    const std::int32_t end = std::min(2 * bit - 1, high);
    for (std::int32_t e = bit; e <= end; ++e) pairPower[e] = pairPower[e - bit] * square;
    if (2 * bit <= high) square = square * square;
  }

  const double* u1 = pool + d1.series;
  const double* u2[kLanes];
  for (int l = 0; l < kLanes; ++l) u2[l] = pool + d2[l]->series;
  const std::int32_t n1 = d1.m + k + 2;
  const std::int32_t n2 = m2 + k + 2;
  Lanes S1 = splat(0.0);
  Lanes S2 = splat(0.0);
  for (std::int32_t p = 0; p < n1; ++p) {
    // (u1 * f) / pw: the product is the same in every lane.
    const double numerator = u1[p] * factorialOf(high - 1 - p);
    S1 = S1 + splat(numerator) / pairPower[high - p];
  }
  for (std::int32_t p = 0; p < n2; ++p) {
    const double f = factorialOf(high - 1 - p);
    const Lanes u = {u2[0][p], u2[1][p], u2[2][p], u2[3][p]};
    S2 = S2 + u * splat(f) / pairPower[high - p];
  }

  Lanes T1;
  if (k < m2 + 2) {
    const std::int32_t j = m2 - k + 1;
    const Lanes invLow = {d2[0]->invLow, d2[1]->invLow, d2[2]->invLow, d2[3]->invLow};
    T1 = splat(pool[d1.tail + j]) * (invLow - splat(1.0) / pairPower[j + 1]);
  } else {
    for (int l = 0; l < kLanes; ++l) T1[l] = d1.fOverLead * std::log(d1.A / d2[l]->A + 1.0);
  }
  Lanes T2;
  if (k < d1.m + 2) {
    const std::int32_t j = d1.m - k + 1;
    const Lanes tail = {pool[d2[0]->tail + j], pool[d2[1]->tail + j], pool[d2[2]->tail + j],
                        pool[d2[3]->tail + j]};
    T2 = tail * (splat(d1.invLow) - splat(1.0) / pairPower[j + 1]);
  } else {
    for (int l = 0; l < kLanes; ++l) T2[l] = d2[l]->fOverLead * std::log(d2[l]->A / d1.A + 1.0);
  }
  storeLanes(forward, ((-S1 + T1) - S2) + T2);
  storeLanes(backward, ((-S2 + T2) - S1) + T1);
}

void radialLanesPortable(const double* pool, std::int32_t k, const PreparedDensity& d1,
                         const PreparedDensity* const (&d2)[kLanes], double (&forward)[kLanes],
                         double (&backward)[kLanes]) {
  radialLanes(pool, k, d1, d2, forward, backward);
}

STOTAB_AVX2 void radialLanesAvx2(const double* pool, std::int32_t k, const PreparedDensity& d1,
                                 const PreparedDensity* const (&d2)[kLanes], double (&forward)[kLanes],
                                 double (&backward)[kLanes]) {
  radialLanes(pool, k, d1, d2, forward, backward);
}

}  // namespace

void DensityRadial::radialBatch(const PreparedDensity& d1, const PreparedDensity* const (&d2)[kBatch],
                                double (&forward)[kBatch], double (&backward)[kBatch]) const {
  // Whether a density is prepared depends on its m alone, which all d2 share.
  if (!prepared(d1, *d2[0])) {
    for (int l = 0; l < kBatch; ++l) radial(d1, *d2[l], forward[l], backward[l]);
    return;
  }
  if (avx2_) {
    radialLanesAvx2(pool_.data(), k_, d1, d2, forward, backward);
  } else {
    radialLanesPortable(pool_.data(), k_, d1, d2, forward, backward);
  }
}

}  // namespace stotab
