// Radial integrals against exact evaluations in 100-digit arithmetic
// (Boost.Multiprecision), for k = 0..6 and exponent ratios up to 1:1000,
// where the closed form subtracts nearly equal numbers.

#include "terms/radial_integrals.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace stotab::terms {
namespace {

using Exact = boost::multiprecision::cpp_bin_float_100;

Exact factorial(int n) {
  Exact f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

// int int r1^p e^(-beta r1) r2^q e^(-gamma r2) r<^k / r>^(k+1) over r1 < r2, by the
// finite closed form: int_0^x t^M e^(-b t) dt = M!/b^(M+1) (1 - e^(-b x) sum_(j<=M) (b x)^j / j!).
Exact innerBelow(int p, const Exact& beta, int q, const Exact& gamma, int k) {
  const int M = p + k;
  const int a = q - k - 1;
  const Exact s = beta + gamma;
  Exact sum = 0;
  for (int j = 0; j <= M; ++j) {
    sum += boost::multiprecision::pow(beta, j) / factorial(j) * factorial(a + j) /
           boost::multiprecision::pow(s, a + j + 1);
  }
  return factorial(M) / boost::multiprecision::pow(beta, M + 1) *
         (factorial(a) / boost::multiprecision::pow(gamma, a + 1) - sum);
}

Exact rawPair(int p, const Exact& beta, int q, const Exact& gamma, int k) {
  return innerBelow(p, beta, q, gamma, k) + innerBelow(q, gamma, p, beta, k);
}

// The same for the normalised densities r^p e^(-beta r) beta^(p+1) / p!.
Exact exactExpectation(int p, double beta, int q, double gamma, int k) {
  const Exact b = beta;
  const Exact g = gamma;
  return rawPair(p, b, q, g, k) * boost::multiprecision::pow(b, p + 1) *
         boost::multiprecision::pow(g, q + 1) / (factorial(p) * factorial(q));
}

double relativeError(double value, const Exact& exact) {
  return static_cast<double>(boost::multiprecision::abs((Exact(value) - exact) / exact));
}

TEST(RadialIntegrals, GammaPairExpectationsAreExactToRounding) {
  const int powers[] = {2, 3, 6, 9, 14, 20};
  const double ratios[] = {1.0, 1.5, 1.0 / 3, 90.0, 1.0 / 90, 1000.0, 1.0 / 1000, 257.3};
  double worst = 0.0;
  std::string where;
  for (int k = 0; k <= 6; ++k) {
    for (int p : powers) {
      for (int q : powers) {
        if (p < k + 1 || q < k + 1) continue;  // no STO density pairs them with this k
        for (double ratio : ratios) {
          const double beta = 0.7 * ratio;
          const double gamma = 0.7;
          const double error =
              relativeError(gammaPairExpectation(p, beta, q, gamma, k), exactExpectation(p, beta, q, gamma, k));
          if (error > worst) {
            worst = error;
            where = "k=" + std::to_string(k) + " p=" + std::to_string(p) + " q=" + std::to_string(q) +
                    " ratio=" + std::to_string(ratio);
          }
        }
      }
    }
  }
  EXPECT_LE(worst, 1e-14) << where;
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", worst);
  RecordProperty("worst_relative_error", text);
}

// Densities of powers below the order (p or q < k + 1: no pair of STO terms
// with a k-th multipole has them) take the general series. Expected values by
// double quadrature split at r1 = r2 (mpmath, 25 digits).
TEST(RadialIntegrals, LowPowersTakeTheGeneralSeries) {
  struct Case {
    int p;
    double beta;
    int q;
    double gamma;
    int k;
    double expected;
  };
  const Case cases[] = {
      {2, 1.0, 2, 3.0, 2, 0.1302544779351039910},
      {2, 5.0, 4, 0.5, 3, 0.0007573699039848077315},
      {3, 0.2, 6, 40.0, 4, 0.000001994476319156059004},
      {1, 2.0, 1, 2.0, 2, 0.3644676665613125740},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(gammaPairExpectation(c.p, c.beta, c.q, c.gamma, c.k), c.expected,
                1e-13 * c.expected)
        << c.p << " " << c.q << " k=" << c.k;
  }
}

// Normalised terms: <a|b> = 1 for a term with itself, the closed form
// (2 sqrt(a b) / (a + b))^3 for two 1s terms, and no overflow at n = 50,
// alpha = 2000, where (2 alpha)^(n + 1/2) alone is about 10^180 and 100! 10^158.
TEST(RadialIntegrals, NormalisedOverlaps) {
  EXPECT_EQ(normalisedOverlap(50, 2000.0, 50, 2000.0), 1.0);
  EXPECT_EQ(normalisedOverlap(1, 0.3, 1, 0.3), 1.0);
  const double a = 1.0;
  const double b = 0.5;
  EXPECT_NEAR(normalisedOverlap(1, a, 1, b), std::pow(2 * std::sqrt(a * b) / (a + b), 3), 1e-15);
  // <50, 2000 | 49, 1000>: sqrt((2n_min+1)/(2n_min+2)...) (4/3)^50.5 (2/3)^49.5, by hand in logs.
  const double expected =
      std::sqrt(99.0 / 100.0) * std::exp(50.5 * std::log(4.0 / 3.0) + 49.5 * std::log(2.0 / 3.0));
  EXPECT_NEAR(normalisedOverlap(50, 2000.0, 49, 1000.0), expected, 1e-13 * expected);
}

// A 3d orbital with the terms (C 0.9, alpha 0.3) and (C 0.3, alpha 150): the
// pair exponents lie 1:500 apart, and F^2, F^4 of the closed form of the
// documented run lose most of their digits.
TEST(RadialIntegrals, SlaterIntegralsOfWidelySpreadExponents) {
  WfTable d;
  d.nl = 32;
  d.occupation = 2;
  d.nterms = 2;
  d.terms[0] = {32, 0.9, 0.3};
  d.terms[1] = {32, 0.3, 150.0};
  WfTable s;
  s.nl = 10;
  s.occupation = 2;
  s.nterms = 2;
  s.terms[0] = {10, 0.8, 40.0};
  s.terms[1] = {10, 0.25, 0.09};
  TwoElectronIntegrals integrals({&d, &s});

  struct Term {
    int n;
    double C, alpha;
  };
  const auto exactF = [](const std::vector<Term>& i, const std::vector<Term>& j, int k, bool exchange) {
    const auto norm = [](const Term& t) {
      return boost::multiprecision::pow(Exact(2) * t.alpha, t.n) * boost::multiprecision::sqrt(Exact(2) * t.alpha) /
             boost::multiprecision::sqrt(factorial(2 * t.n));
    };
    Exact total = 0;
    for (const Term& a : i) {
      for (const Term& b : (exchange ? j : i)) {
        for (const Term& c : (exchange ? i : j)) {
          for (const Term& e : j) {
            total += Exact(a.C) * b.C * c.C * e.C * norm(a) * norm(b) * norm(c) * norm(e) *
                     rawPair(a.n + b.n, Exact(a.alpha) + b.alpha, c.n + e.n, Exact(c.alpha) + e.alpha, k);
          }
        }
      }
    }
    return total;
  };
  const std::vector<Term> dTerms{{3, 0.9, 0.3}, {3, 0.3, 150.0}};
  const std::vector<Term> sTerms{{1, 0.8, 40.0}, {1, 0.25, 0.09}};
  for (int k = 0; k <= 4; k += 2) {
    SCOPED_TRACE("k=" + std::to_string(k));
    EXPECT_LE(relativeError(integrals.F(0, 0, k), exactF(dTerms, dTerms, k, false)), 1e-14);
  }
  EXPECT_LE(relativeError(integrals.F(0, 1, 0), exactF(dTerms, sTerms, 0, false)), 1e-14);
  EXPECT_LE(relativeError(integrals.F(1, 0, 0), exactF(sTerms, dTerms, 0, false)), 1e-14);
  // G^2(3d, 1s): the pair densities r1: d x s, r2: d x s.
  EXPECT_LE(relativeError(integrals.G(0, 1, 2), exactF(dTerms, sTerms, 2, true)), 1e-14);
}

}  // namespace
}  // namespace stotab::terms
