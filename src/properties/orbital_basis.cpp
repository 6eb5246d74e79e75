/*
 * Prepares an orbital's table of terms for the integrals: prepareOrbital multiplies each
 * coefficient by its normalisation and keeps the product both plain and as a sign with a
 * logarithm. The logarithm carries on where the plain number overflows, and pairIntegral chooses
 * between the two. The range of n and alpha gathered on the way is what the momentum panels are
 * laid out from.
 */
#include "properties/orbital_basis.h"

#include <math.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/factorial_power.h"
#include "numerics/silent_diagnostics.h"

namespace stotab::properties {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// stoNormFactor stops the run on a zero base raised to a negative power.
bool normFactorStops(std::int64_t n, double alpha) { return alpha == 0.0 && 2 * n + 1 < 0; }
}  // namespace

// lgamma_r returns the sign through a local variable, where plain lgamma may write the global
// signgam that threads share.
double logGamma(double x) {
  int sign = 0;
  return ::lgamma_r(x, &sign);
}

// For n = 1 and alpha = 1 this is 0.5 * (3 log 2 - log 2) = log 2, a factor of 2. A negative or
// NaN alpha gives NaN.
double logTermNormFactor(std::int64_t n, double alpha) {
  if (normFactorStops(n, alpha) || !(alpha >= 0.0)) return kNaN;
  if (alpha == 0.0) return -std::numeric_limits<double>::infinity();
  // The numerics count the factorial of a negative argument as 1.
  const double logFactorial = n >= 0 ? logGamma(2.0 * static_cast<double>(n) + 1.0) : 0.0;
  return 0.5 * ((2.0 * static_cast<double>(n) + 1.0) * std::log(2.0 * alpha) - logFactorial);
}

// The guard has to precede the call to stoNormFactor. The logarithmic form steps in when the plain
// result is not finite and alpha is positive.
double termNormFactor(std::int64_t n, double alpha) {
  if (normFactorStops(n, alpha)) return kNaN;
  SilentDiagnostics silent;
  const double N = stoNormFactor(static_cast<std::int32_t>(n), alpha, silent);
  if (std::isfinite(N) || !(alpha > 0.0)) return N;
  return std::exp(logTermNormFactor(n, alpha));
}

OrbitalBasis prepareOrbital(const WfTable& table) {
  OrbitalBasis basis;
  basis.l = angularOf(table.nl);
  bool first = true;
  for (int t = 0; t < termCount(table); ++t) {
    const StoTerm& sto = table.terms[t];
    Term term;
    term.n = principalOf(sto.nl);
    term.alpha = sto.alpha;
    const double N = termNormFactor(term.n, term.alpha);
    term.cn = sto.C * N;
    // Drops terms whose product is zero, also by underflow, before they can widen the exponent
    // range. NaN is not equal to 0, so such a term stays and marks the basis broken.
    if (term.cn == 0.0) continue;
    term.sign = std::signbit(term.cn) ? -1.0 : 1.0;
    const double logN =
        std::isfinite(N) && N > 0.0 ? std::log(N) : logTermNormFactor(term.n, term.alpha);
    // Summed from C and N separately, so it stays finite where their product overflows.
    term.logAbsCn = std::log(std::fabs(sto.C)) + logN;
    term.direct = std::isfinite(term.cn);
    if (std::isnan(term.cn) || std::isnan(term.logAbsCn)) basis.broken = true;
    if (term.n <= 0) basis.singular = true;
    basis.maxN = first ? term.n : std::max(basis.maxN, term.n);
    basis.minAlpha = first ? term.alpha : std::min(basis.minAlpha, term.alpha);
    basis.maxAlpha = first ? term.alpha : std::max(basis.maxAlpha, term.alpha);
    first = false;
    basis.terms.push_back(term);
  }
  return basis;
}

// Coefficients may differ. Alphas are compared by their bits, so 0.0 and -0.0 count as different.
bool orbitalsShareTerms(const OrbitalBasis& a, const OrbitalBasis& b) {
  const auto sameTerm = [](const Term& x, const Term& y) {
    return x.n == y.n &&
           std::bit_cast<std::uint64_t>(x.alpha) == std::bit_cast<std::uint64_t>(y.alpha);
  };
  return a.l == b.l && a.broken == b.broken &&
         std::equal(a.terms.begin(), a.terms.end(), b.terms.begin(), b.terms.end(), sameTerm);
}

// The integral of r^j e^(-A r) is j! / A^(j+1): for j = 2 and A = 2, 2 / 8 = 0.25, times both
// coefficients. `direct` stays NaN when the plain formula cannot be tried.
double pairIntegral(const Term& a, const Term& b, std::int64_t j) {
  const double A = a.alpha + b.alpha;
  double direct = kNaN;
  if (a.direct && b.direct && j <= kMaxFiniteFactorial) {
    direct = (a.cn * b.cn) * factorialOf(static_cast<std::int32_t>(j)) /
             powInt(A, static_cast<std::int32_t>(j + 1));
  }
  return directOrLog(direct, a.sign * b.sign, [&] {
    return a.logAbsCn + b.logAbsCn + logGamma(static_cast<double>(j) + 1.0) -
           (static_cast<double>(j) + 1.0) * std::log(A);
  });
}

}  // namespace stotab::properties
