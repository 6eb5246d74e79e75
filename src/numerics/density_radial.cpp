#include "numerics/density_radial.h"

#include <algorithm>
#include <cmath>

#include "numerics/factorial_power.h"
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

void DensityRadial::radialBatch(const PreparedDensity& d1, const PreparedDensity* const (&d2)[kBatch],
                                double (&forward)[kBatch], double (&backward)[kBatch]) const {
  constexpr int W = kBatch;
  // Whether a density is prepared depends on its m alone, which all d2 share.
  if (!prepared(d1, *d2[0])) {
    for (int l = 0; l < W; ++l) radial(d1, *d2[l], forward[l], backward[l]);
    return;
  }
  const std::int32_t k = k_;
  const std::int32_t m2 = d2[0]->m;
  const std::int32_t high = d1.m + m2 + 4;

  // The powers of A1 + A2 lane by lane, in the order of powersOf.
  double pairPower[kMaxPairExponent + 1][W];
  double square[W];
  for (int l = 0; l < W; ++l) {
    square[l] = d1.A + d2[l]->A;
    pairPower[0][l] = 1.0;
  }
  for (std::int32_t bit = 1; bit <= high; bit *= 2) {
    const std::int32_t end = std::min(2 * bit - 1, high);
    for (std::int32_t e = bit; e <= end; ++e) {
      for (int l = 0; l < W; ++l) pairPower[e][l] = pairPower[e - bit][l] * square[l];
    }
    if (2 * bit <= high) {
      for (int l = 0; l < W; ++l) square[l] = square[l] * square[l];
    }
  }

  const double* u1 = pool_.data() + d1.series;
  const double* u2[W];
  for (int l = 0; l < W; ++l) u2[l] = pool_.data() + d2[l]->series;
  const std::int32_t n1 = d1.m + k + 2;
  const std::int32_t n2 = m2 + k + 2;
  double S1[W] = {};
  double S2[W] = {};
  for (std::int32_t p = 0; p < n1; ++p) {
    // (u1 * f) / pw: the product is the same in every lane.
    const double numerator = u1[p] * factorialOf(high - 1 - p);
    for (int l = 0; l < W; ++l) S1[l] = S1[l] + numerator / pairPower[high - p][l];
  }
  for (std::int32_t p = 0; p < n2; ++p) {
    const double f = factorialOf(high - 1 - p);
    for (int l = 0; l < W; ++l) S2[l] = S2[l] + u2[l][p] * f / pairPower[high - p][l];
  }

  double T1[W];
  if (k < m2 + 2) {
    const std::int32_t j = m2 - k + 1;
    const double lead = pool_[d1.tail + j];
    for (int l = 0; l < W; ++l) T1[l] = lead * (d2[l]->invLow - 1.0 / pairPower[j + 1][l]);
  } else {
    for (int l = 0; l < W; ++l) T1[l] = d1.fOverLead * std::log(d1.A / d2[l]->A + 1.0);
  }
  double T2[W];
  if (k < d1.m + 2) {
    const std::int32_t j = d1.m - k + 1;
    for (int l = 0; l < W; ++l) T2[l] = pool_[d2[l]->tail + j] * (d1.invLow - 1.0 / pairPower[j + 1][l]);
  } else {
    for (int l = 0; l < W; ++l) T2[l] = d2[l]->fOverLead * std::log(d2[l]->A / d1.A + 1.0);
  }
  for (int l = 0; l < W; ++l) {
    forward[l] = ((-S1[l] + T1[l]) - S2[l]) + T2[l];
    backward[l] = ((-S2[l] + T2[l]) - S1[l]) + T1[l];
  }
}

}  // namespace stotab
