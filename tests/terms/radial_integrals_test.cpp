// Radial integrals against exact evaluations in 100-digit arithmetic
// (Boost.Multiprecision), for k = 0..6 and exponent ratios up to 1:1000,
// where the closed form subtracts nearly equal numbers.

#include "terms/radial_integrals.h"
#include "terms/pair_expectations.h"
#include "terms/two_electron_integrals.h"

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

// Every pair of the densities (p, 0.7 ratio) and (q, 0.7): one at a time and
// as the tables of the Slater integrals make them (rows against columns), and
// a set of such densities with itself (the symmetric table, half computed).
TEST(RadialIntegrals, GammaPairExpectationsAreExactToRounding) {
  const int powers[] = {2, 3, 6, 9, 14, 20};
  const double ratios[] = {1.0, 1.5, 1.0 / 3, 90.0, 1.0 / 90, 1000.0, 1.0 / 1000, 257.3};
  std::vector<GammaDensity> rows, columns, set;
  for (int p : powers) {
    columns.push_back({p, 0.7});
    for (double ratio : ratios) rows.push_back({p, 0.7 * ratio});
    for (double ratio : {1.0, 1.0 / 90, 257.3}) set.push_back({p, 0.7 * ratio});
  }
  struct Worst {
    double error = 0.0;
    std::string where;
    void update(double value, const Exact& exact, const GammaDensity& a, const GammaDensity& b, int k) {
      const double e = relativeError(value, exact);
      if (e <= error) return;
      error = e;
      where = "k=" + std::to_string(k) + " p=" + std::to_string(a.p) + " q=" + std::to_string(b.p) +
              " beta/gamma=" + std::to_string(a.beta / b.beta);
    }
  } one, rectangle, square;
  const PairExpectations rectangleTables(rows, columns);
  const PairExpectations squareTables(set);
  for (int k = 0; k <= 6; ++k) {
    const std::vector<double> fromRectangle = rectangleTables.table(k);
    const std::vector<double> fromSquare = squareTables.table(k);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t j = 0; j < columns.size(); ++j) {
        const GammaDensity& a = rows[i];
        const GammaDensity& b = columns[j];
        if (a.p < k + 1 || b.p < k + 1) continue;  // no STO density pairs them with this k
        const Exact exact = exactExpectation(a.p, a.beta, b.p, b.beta, k);
        one.update(gammaPairExpectation(a.p, a.beta, b.p, b.beta, k), exact, a, b, k);
        rectangle.update(fromRectangle[i * columns.size() + j], exact, a, b, k);
      }
    }
    for (std::size_t i = 0; i < set.size(); ++i) {
      for (std::size_t j = 0; j < set.size(); ++j) {
        const GammaDensity& a = set[i];
        const GammaDensity& b = set[j];
        if (a.p < k + 1 || b.p < k + 1) continue;
        square.update(fromSquare[i * set.size() + j], exactExpectation(a.p, a.beta, b.p, b.beta, k),
                      a, b, k);
      }
    }
  }
  EXPECT_LE(one.error, 1e-14) << one.where;
  EXPECT_LE(rectangle.error, 1e-14) << rectangle.where;
  EXPECT_LE(square.error, 1e-14) << square.where;
  for (const auto& [name, worst] : {std::pair{"worst_relative_error", &one},
                                    std::pair{"worst_relative_error_tables", &rectangle},
                                    std::pair{"worst_relative_error_symmetric", &square}}) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", worst->error);
    RecordProperty(name, text);
  }
}

// Exponents 10^20 to 10^43 apart: at k = 6 the expectations reach 10^-300,
// below what the tables evaluate directly (they take the route that carries
// mantissa and exponent) or just above it. Expected values: the closed form of
// innerBelow in 1000-digit arithmetic (mpmath), at the doubles' exponents.
TEST(RadialIntegrals, TablesOfFarApartExponents) {
  struct Case {
    GammaDensity a;
    GammaDensity b;
    int k;
    double expected;
  };
  const Case cases[] = {
      {{9, 0.7e-43}, {9, 0.7}, 6, 1.3902777777777776765e-300},
      {{14, 0.7e-40}, {20, 0.7}, 6, 6.7083333333333353024e-280},
      {{9, 0.7e-43}, {20, 0.7}, 0, 7.7777777777777772739e-45},
      {{7, 0.7e-20}, {9, 0.7}, 6, 5.0050000000000052543e-138},
  };
  for (const Case& c : cases) {
    for (const bool swapped : {false, true}) {
      const std::vector<double> table =
          swapped ? PairExpectations({c.b}, {c.a}).table(c.k) : PairExpectations({c.a}, {c.b}).table(c.k);
      EXPECT_NEAR(table[0], c.expected, 1e-14 * c.expected)
          << "k=" << c.k << " p=" << c.a.p << " beta=" << c.a.beta << " q=" << c.b.p << " swapped=" << swapped;
    }
  }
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
  EXPECT_LE(relativeError(integrals.G(1, 0, 2), exactF(dTerms, sTerms, 2, true)), 1e-14);
}

}  // namespace
}  // namespace stotab::terms
