#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "properties/orbital_basis.h"
#include "properties/properties.h"

namespace stotab {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// (a+b)! / sqrt((2a)! (2b)!) for 1 <= a <= b: its square is the product of
// (2a + k) / (a + b + k) for k = 1..b-a, every factor below 1. Far apart (absurd data only), by the
// logarithms of the factorials.
double factorialRatio(std::int64_t a, std::int64_t b) {
  if (a > b) std::swap(a, b);
  if (b - a > 1000) {
    const auto logFactorial = [](std::int64_t k) {
      return properties::logGamma(static_cast<double>(k) + 1.0);
    };
    return std::exp(logFactorial(a + b) - 0.5 * (logFactorial(2 * a) + logFactorial(2 * b)));
  }
  double square = 1.0;
  for (std::int64_t k = 1; k <= b - a; ++k) {
    square *= static_cast<double>(2 * a + k) / static_cast<double>(a + b + k);
  }
  return std::sqrt(square);
}

}  // namespace

double normalisedTermOverlap(std::int32_t na, double aa, std::int32_t nb, double ab) {
  if (na < 1 || nb < 1 || !(aa > 0.0) || !(ab > 0.0) || !std::isfinite(aa) || !std::isfinite(ab)) {
    return kNaN;
  }
  // One order of the two terms, so that the overlap is symmetric to the bit.
  if (nb < na || (nb == na && ab < aa)) {
    std::swap(na, nb);
    std::swap(aa, ab);
  }
  const double ratio = factorialRatio(na, nb);
  // With t = ab / aa the skew is t^((nb-na)/2), and x = 2 sqrt(t) / (1 + t)
  // = 1 / (1 + d) with d = (1 - sqrt(t))^2 / (2 sqrt(t)): x^N as
  // exp(-N log1p(d)) keeps its digits for large N, where a rounded x raised
  // to the N-th power would lose them, and is exactly 1 for equal exponents.
  const double t = ab / aa;
  const double root = std::sqrt(t);
  const double d = (1.0 - root) * (1.0 - root) / (2.0 * root);
  const double logXN = -static_cast<double>(na + nb + 1) * std::log1p(d);
  const double half = 0.5 * (static_cast<double>(nb) - static_cast<double>(na));
  const double direct = ratio * std::exp(logXN) * std::pow(t, half);
  if (std::isfinite(direct) && direct >= DBL_MIN) return direct;
  // x^N and the skew far apart: their logarithms meet first.
  return ratio * std::exp(logXN + half * std::log(t));
}

double orbitalOverlap(const WfTable& a, const WfTable& b) {
  double sum = 0.0;
  for (int j = 0; j < termCount(a); ++j) {
    const StoTerm& s = a.terms[j];
    for (int k = 0; k < termCount(b); ++k) {
      const StoTerm& t = b.terms[k];
      sum +=
          s.C * t.C * normalisedTermOverlap(principalOf(s.nl), s.alpha, principalOf(t.nl), t.alpha);
    }
  }
  return sum;
}

}  // namespace stotab
