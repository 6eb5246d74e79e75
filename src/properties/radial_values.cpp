#include "properties/radial_values.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "numerics/factorial_power.h"

namespace stotab::properties {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// C N r^(n-1+s) e^(-alpha r) for s = -2, -1, 0 at r > 0: directly, or in
// logarithms where a factor leaves the range of doubles (large n alpha r,
// r close to 0) while the product may not.
struct TermPowers {
  double minus2;
  double minus1;
  double zero;
};

TermPowers termPowers(const Term& t, double r, double logR) {
  const double e = std::exp(-t.alpha * r);
  if (t.direct && e >= DBL_MIN) {
    const double p = powInt(r, static_cast<std::int32_t>(t.n - 1));
    const double zero = t.cn * p * e;
    const double minus1 = zero / r;
    const double minus2 = minus1 / r;
    if (finiteNormal(p) && finiteNormal(zero) && finiteNormal(minus1) && finiteNormal(minus2)) return {minus2, minus1, zero};
  }
  const double L = t.logAbsCn + static_cast<double>(t.n - 1) * logR - t.alpha * r;
  return {t.sign * std::exp(L - 2.0 * logR), t.sign * std::exp(L - logR), t.sign * std::exp(L)};
}

// The value at r = 0 of singular / r^m + regular + O(r).
double limitAtZero(double singular, double regular) {
  if (std::isnan(singular)) return kNaN;
  if (singular != 0.0) return std::copysign(std::numeric_limits<double>::infinity(), singular);
  return regular;
}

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

}  // namespace

RadialPoint radialPoint(const OrbitalBasis& basis, double r) {
  if (r == 0.0) return atNucleus(basis);
  const double logR = std::log(r);
  double R = 0.0, dR = 0.0, d2R = 0.0, ROverR = 0.0, dROverR = 0.0;
  for (const Term& t : basis.terms) {
    const TermPowers b = termPowers(t, r, logR);
    const double n = static_cast<double>(t.n);
    const double a = t.alpha;
    // Parts whose coefficient is zero are skipped: their power of r may be
    // infinite close to the nucleus.
    R += b.zero;
    ROverR += b.minus1;
    if (n != 1.0) {
      dR += (n - 1.0) * b.minus1;
      dROverR += (n - 1.0) * b.minus2;
    }
    dR += -a * b.zero;
    dROverR += -a * b.minus1;
    if (n != 1.0 && n != 2.0) d2R += (n - 1.0) * (n - 2.0) * b.minus2;
    if (n != 1.0) d2R += -2.0 * a * (n - 1.0) * b.minus1;
    d2R += a * a * b.zero;
  }
  return {R, dR, d2R, R * dROverR, ROverR * ROverR};
}

}  // namespace stotab::properties
