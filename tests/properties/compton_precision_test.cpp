// The Compton profile of one normalised term r^(n-1) e^(-alpha r) of
// angular momentum l, for n up to 50 and alpha up to 2000, against a
// reference in 50 decimal digits.
//
// With s = sqrt(alpha^2 + p^2) and u = alpha / s, the term's momentum function
// is chi(p) = K (1 - u^2)^(l/2) C^(l+1)_(n-l)(u) (u / alpha)^(n+2), K =
// sqrt(2/pi) N (n-l)! 2^l l!, and p dp = -alpha^2 du / u^3, so that
//   J(q) = 1/2 integral over p > q of p chi^2
//        = A / alpha * integral from 0 to u_q of (1 - u^2)^l C(u)^2 u^(2n+1) du,
//   A = 2^(2n+1) ((n-l)! 2^l l!)^2 / (pi (2n)!),  u_q = alpha / sqrt(alpha^2 + q^2),
// a polynomial of degree 4n + 1 in u, which a Gauss-Legendre rule of 2n + 1
// points integrates exactly. The reference evaluates C by its three-term
// recurrence and the rule's nodes by Newton's method, all in 50 digits.

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "properties_fixture.h"

namespace stotab::test {
namespace {

using Real = boost::multiprecision::cpp_bin_float_50;

// The nodes and weights of the n-point Gauss-Legendre rule on [-1, 1].
struct Rule {
  std::vector<Real> nodes, weights;
};
Rule gaussLegendre(int points) {
  Rule rule;
  const Real pi = boost::math::constants::pi<Real>();
  for (int i = 1; i <= points; ++i) {
    Real x = cos(pi * (i - Real(0.25)) / (points + Real(0.5)));
    Real derivative = 0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      Real p0 = 1, p1 = x;
      for (int k = 2; k <= points; ++k) {
        const Real p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      derivative = points * (x * p1 - p0) / (x * x - 1);
      const Real step = p1 / derivative;
      x -= step;
      if (abs(step) < Real(1e-55)) break;
    }
    rule.nodes.push_back(x);
    rule.weights.push_back(2 / ((1 - x * x) * derivative * derivative));
  }
  return rule;
}

// C^(lambda)_m(u) by (k) C_k = 2 (k + lambda - 1) u C_(k-1) - (k + 2 lambda - 2) C_(k-2).
Real gegenbauer(int m, int lambda, const Real& u) {
  Real previous = 1, current = 2 * lambda * u;
  if (m == 0) return previous;
  for (int k = 2; k <= m; ++k) {
    const Real next = (2 * (k + lambda - 1) * u * current - (k + 2 * lambda - 2) * previous) / k;
    previous = current;
    current = next;
  }
  return current;
}

Real factorial(int n) {
  Real f = 1;
  for (int k = 2; k <= n; ++k) f *= k;
  return f;
}

// J(q) of the normalised term (n, l, alpha), for each q.
std::vector<double> referenceCompton(int n, int l, double alpha, const std::vector<double>& qs) {
  const int m = n - l;
  const Real pi = boost::math::constants::pi<Real>();
  const Real a = Real(alpha);
  const Real coefficient = pow(Real(2), 2 * n + 1) *
                           pow(factorial(m) * pow(Real(2), l) * factorial(l), 2) /
                           (pi * factorial(2 * n)) / a;
  const Rule rule = gaussLegendre(2 * n + 2);
  std::vector<double> values;
  for (double q : qs) {
    const Real uq = a / sqrt(a * a + Real(q) * Real(q));
    Real sum = 0;
    for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
      const Real u = uq * (rule.nodes[i] + 1) / 2;
      const Real c = gegenbauer(m, l + 1, u);
      sum += rule.weights[i] * pow(1 - u * u, l) * c * c * pow(u, 2 * n + 1);
    }
    values.push_back(static_cast<double>(coefficient * sum * uq / 2));
  }
  return values;
}

// The reference's constants against the profiles of nodeless terms: the
// hydrogen-like 1s, J(q) = 8 alpha^5 / (3 pi (alpha^2 + q^2)^3) (published;
// 8 / (3 pi (1 + q^2)^3) for hydrogen), and the 2p, worked out by hand from
// chi^2 = 512 alpha^7 p^2 / (3 pi (alpha^2 + p^2)^6):
// J(q) = 32 alpha^7 (alpha^2 + 5 q^2) / (15 pi (alpha^2 + q^2)^5).
TEST(ComptonPrecision, ReferenceAgreesWithPublishedProfiles) {
  const std::vector<double> qs = {0.0, 0.3, 1.0, 2.5, 10.0, 80.0};
  const double alpha = 1.3;
  const std::vector<double> s = referenceCompton(1, 0, alpha, qs);
  const std::vector<double> p = referenceCompton(2, 1, alpha, qs);
  for (std::size_t i = 0; i < qs.size(); ++i) {
    SCOPED_TRACE("q = " + std::to_string(qs[i]));
    const double x = alpha * alpha + qs[i] * qs[i];
    EXPECT_TRUE(relativelyNear(
        s[i], 8.0 * std::pow(alpha, 5) / (3.0 * std::numbers::pi * x * x * x), 1e-15));
    EXPECT_TRUE(relativelyNear(p[i],
                               32.0 * std::pow(alpha, 7) * (alpha * alpha + 5.0 * qs[i] * qs[i]) /
                                   (15.0 * std::numbers::pi * std::pow(x, 5)),
                               1e-15));
  }
}

// From q = 0 to far beyond the largest exponent, every l from s to f, as long
// as J stays above 1e-290: below, near the end of the doubles' range
// (2.2e-308), the products of the quadrature underflow.
TEST(ComptonPrecision, HighPrincipalNumbersHoldToTwelveDigits) {
  const double alpha = 2000.0;
  std::vector<double> qs = {0.0};
  for (double q = 1.0; q < 1e9; q *= 1.7) qs.push_back(q);
  for (int n : {1, 4, 8, 12, 20, 30, 40, 50}) {
    for (int l = 0; l <= std::min(3, n - 1); ++l) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", l = " + std::to_string(l));
      const std::int32_t nl = 10 * n + l;
      const WaveFunction wf = makeWaveFunction(1, {{nl, 1, {{nl, 1.0, alpha}}}});
      const std::vector<double> expected = referenceCompton(n, l, alpha, qs);
      const Properties actual = comptonOn(wf, qs);
      for (std::size_t i = 0; i < qs.size(); ++i) {
        if (expected[i] < 1e-290) continue;
        EXPECT_TRUE(relativelyNear(actual.orbitals[0].compton[i], expected[i], 1e-12))
            << "q = " << qs[i];
      }
    }
  }
}

}  // namespace
}  // namespace stotab::test
