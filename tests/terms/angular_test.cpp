// Exact angular coefficients: 3j symbols and Gaunt coefficients against
// published tables, term energies against textbook expressions, and the
// identity that ties every term of a configuration to its average.

#include "terms/angular.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace stotab::terms {
namespace {

Rational r(std::int64_t n, std::int64_t d = 1) { return Rational(n, d); }

TEST(Rational, ArithmeticReducesAndOverflowThrows) {
  EXPECT_EQ((r(1, 6) + r(1, 3)).text(), "1/2");
  EXPECT_EQ((r(-3, 25) * r(5, -3)).text(), "1/5");
  EXPECT_EQ((r(2, 3) / r(4, 9)).text(), "3/2");
  EXPECT_EQ((r(7, 49) - r(1, 7)).text(), "0");
  EXPECT_EQ(exactSquareRoot(r(4, 225)), r(2, 15));
  EXPECT_THROW(exactSquareRoot(r(2, 15)), std::domain_error);
  const Rational big(std::int64_t{1} << 62);
  EXPECT_THROW(big * big, std::overflow_error);
  EXPECT_THROW(big + big, std::overflow_error);
  EXPECT_THROW(r(1) / r(0), std::domain_error);
}

// Condon and Shortley's c^k tables (The Theory of Atomic Spectra, table 1^6), checked
// against an independent 3j evaluation (sympy.physics.wigner).
TEST(Gaunt, MatchesPublishedTables) {
  struct Case {
    int l1, m1, l2, m2, k;
    Rational diagonal;  // c^k(l1 m1, l1 m1), l1 == l2 and m1 == m2 only
    Rational squared;   // c^k(l1 m1, l2 m2)^2
  };
  const Case cases[] = {
      {1, 1, 1, 1, 2, r(-1, 5), r(1, 25)},   {1, 0, 1, 0, 2, r(2, 5), r(4, 25)},
      {2, 2, 2, 2, 2, r(-2, 7), r(4, 49)},   {2, 2, 2, 2, 4, r(1, 21), r(1, 441)},
      {2, 0, 2, 0, 4, r(6, 21), r(36, 441)}, {2, 1, 2, 1, 2, r(1, 7), r(1, 49)},
      {0, 0, 1, 1, 1, r(0), r(1, 3)},        {1, 1, 2, 2, 1, r(0), r(6, 15)},
      {1, 1, 2, 0, 3, r(0), r(18, 245)},      {3, 3, 3, 3, 6, r(-5, 429), r(25, 184041)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.l1) + " " + std::to_string(c.m1) + " " + std::to_string(c.l2) +
                 " " + std::to_string(c.m2) + " k=" + std::to_string(c.k));
    if (c.l1 == c.l2 && c.m1 == c.m2) {
      EXPECT_EQ(gauntDiagonal(c.l1, c.m1, c.k), c.diagonal);
    }
    EXPECT_EQ(gauntSquared(c.l1, c.m1, c.l2, c.m2, c.k), c.squared);
  }
  // (1 1 1; 1 -1 0)^2 = 1/6, sign +; (2 2 2; 0 0 0)^2 = 2/35, sign -.
  EXPECT_EQ(threeJ(1, 1, 1, 1, -1, 0).square, r(1, 6));
  EXPECT_EQ(threeJ(1, 1, 1, 1, -1, 0).sign, 1);
  EXPECT_EQ(threeJ(2, 2, 2, 0, 0, 0).square, r(2, 35));
  EXPECT_EQ(threeJ(2, 2, 2, 0, 0, 0).sign, -1);
  EXPECT_EQ(threeJ(1, 1, 3, 0, 0, 0).sign, 0);  // outside the triangle
}

Rational at(const Coefficients& c, IntegralKey key) {
  auto it = c.find(key);
  return it == c.end() ? Rational{} : it->second;
}

// Term energies of equivalent electrons, with Condon and Shortley's
// F_k = F^k / D_k (D_2 = 25 for p; D_2 = 49, D_4 = 441 for d): p2 3P = F0 - 5F2,
// 1D = F0 + F2, 1S = F0 + 10F2; d2 3F = F0 - 8F2 - 9F4; d2 1S = F0 + 14F2 + 126F4.
TEST(TermSums, EquivalentElectronsMatchTextbookExpressions) {
  struct Case {
    Configuration shape;
    int Nspin, L;
    Rational f0, f2, f4;
  };
  const Case cases[] = {
      {{{1, 2}}, 3, 1, r(1), r(-5, 25), r(0)},
      {{{1, 2}}, 1, 2, r(1), r(1, 25), r(0)},
      {{{1, 2}}, 1, 0, r(1), r(10, 25), r(0)},
      {{{2, 2}}, 3, 3, r(1), r(-8, 49), r(-9, 441)},
      {{{2, 2}}, 1, 0, r(1), r(14, 49), r(126, 441)},
      // d3 4F = 3F0 - 15F2 - 72F4
      {{{2, 3}}, 4, 3, r(3), r(-15, 49), r(-72, 441)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Nspin) + " L=" + std::to_string(c.L));
    const TermSum t = termSum(c.shape, c.Nspin, c.L);
    ASSERT_EQ(t.occurrences, 1);
    EXPECT_EQ(at(t.sum, {'F', 0, 0, 0}), c.f0);
    EXPECT_EQ(at(t.sum, {'F', 2, 0, 0}), c.f2);
    EXPECT_EQ(at(t.sum, {'F', 4, 0, 0}), c.f4);
    EXPECT_EQ(t.sum.size(), static_cast<std::size_t>(1 + !c.f2.isZero() + !c.f4.isZero()));
  }
}

// s d: E(3D) = F0 - G2/5, E(1D) = F0 + G2/5 (G_2 = G^2 / 5, Slater's tables).
TEST(TermSums, TwoOpenShellsOfDifferentL) {
  const Configuration sd{{0, 1}, {2, 1}};
  const TermSum triplet = termSum(sd, 3, 2);
  const TermSum singlet = termSum(sd, 1, 2);
  ASSERT_EQ(triplet.occurrences, 1);
  ASSERT_EQ(singlet.occurrences, 1);
  EXPECT_EQ(at(triplet.sum, {'F', 0, 0, 1}), r(1));
  EXPECT_EQ(at(triplet.sum, {'G', 2, 0, 1}), r(-1, 5));
  EXPECT_EQ(at(singlet.sum, {'G', 2, 0, 1}), r(1, 5));
}

// Number of times a term occurs: Russell-Saunders tables (p3, d3, d5, f2).
TEST(TermSums, OccurrencesOfTerms) {
  struct Case {
    Configuration shape;
    int Nspin, L;
    std::int64_t occurrences;
  };
  const Case cases[] = {
      {{{1, 3}}, 4, 0, 1}, {{{1, 3}}, 2, 2, 1}, {{{1, 3}}, 2, 1, 1}, {{{1, 3}}, 4, 1, 0},
      {{{2, 3}}, 2, 2, 2}, {{{2, 3}}, 2, 5, 1}, {{{2, 3}}, 4, 0, 0}, {{{2, 5}}, 2, 2, 3},
      {{{2, 5}}, 6, 0, 1}, {{{2, 5}}, 2, 3, 2}, {{{3, 2}}, 3, 5, 1}, {{{3, 2}}, 1, 6, 1},
      {{{3, 2}}, 9, 2, 0}, {{{2, 3}}, 0, 0, 0}, {{{2, 3}}, 3, 1, 0},  // spin parity wrong
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shape[0].l) + "^" + std::to_string(c.shape[0].q) + " " +
                 std::to_string(c.Nspin) + " L=" + std::to_string(c.L));
    EXPECT_EQ(termSum(c.shape, c.Nspin, c.L).occurrences, c.occurrences);
  }
}

// Every determinant belongs to one state of one term: the (2S+1)(2L+1)
// weighted sum over all terms (with their occurrences) is the sum over all
// determinants, whose mean is Slater's average. Checked exactly, coefficient
// by coefficient; the average formulas and the determinant sums share only
// the 3j symbols.
TEST(TermSums, WeightedMeanOfAllTermsIsTheAverage) {
  struct Case {
    const char* name;
    Configuration shape;
    std::int64_t determinants;  // C(4l+2, q) products
  };
  const Case cases[] = {
      {"p2", {{1, 2}}, 15},
      {"d3", {{2, 3}}, 120},
      {"f2", {{3, 2}}, 91},
      {"s1 d5", {{0, 1}, {2, 5}}, 2 * 252},
      {"p1 d1", {{1, 1}, {2, 1}}, 60},
      {"f1 d1", {{3, 1}, {2, 1}}, 140},
      {"1s2 2p3 3d1 (closed beside open)", {{0, 2}, {1, 3}, {2, 1}}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Coefficients weighted;
    std::int64_t states = 0;
    for (const TermSum& term : allTermSums(c.shape)) {
      const std::int64_t multiplicity = std::int64_t{term.Nspin} * (2 * term.L + 1);
      states += multiplicity * term.occurrences;
      for (const auto& [key, value] : term.sum) weighted[key] += value * Rational(multiplicity);
    }
    EXPECT_EQ(states, c.determinants);
    Coefficients mean;
    for (const auto& [key, value] : weighted) {
      if (!value.isZero()) mean[key] = value / Rational(states);
    }
    EXPECT_EQ(mean, averageCoefficients(c.shape));
  }
}

// A closed shell has one term, 1S, whose energy is the average; 4f14 by hand:
// 91 F0 - 91 (7/13) [(3k3;000)^2 = 4/105, 2/77, 100/3003] F^k.
TEST(TermSums, ClosedShellsReduceToTheClosedShellFormula) {
  const Configuration closed{{0, 2}, {0, 2}, {1, 6}, {2, 10}, {3, 14}};
  const TermSum term = termSum(closed, 1, 0);
  ASSERT_EQ(term.occurrences, 1);
  EXPECT_EQ(term.sum, averageCoefficients(closed));
  EXPECT_EQ(at(term.sum, {'F', 0, 4, 4}), r(91));
  EXPECT_EQ(at(term.sum, {'F', 2, 4, 4}), r(-28, 15));
  EXPECT_EQ(at(term.sum, {'F', 4, 4, 4}), r(-14, 11));
  EXPECT_EQ(at(term.sum, {'F', 6, 4, 4}), r(-700, 429));
  // 2p6 with 3d10: 60 F0 - 60/2 [(1k2;000)^2 = 2/15, 3/35] G^k (k = 1, 3)
  EXPECT_EQ(at(term.sum, {'F', 0, 2, 3}), r(60));
  EXPECT_EQ(at(term.sum, {'G', 1, 2, 3}), r(-4));
  EXPECT_EQ(at(term.sum, {'G', 3, 2, 3}), r(-18, 7));
  EXPECT_EQ(termSum(closed, 3, 0).occurrences, 0);
  EXPECT_EQ(termSum(closed, 1, 1).occurrences, 0);
}

TEST(TermSums, RejectsOccupationsBeyondTheShellAndSpacesBeyondTheBound) {
  EXPECT_THROW(termSum({{1, 7}}, 2, 1), std::domain_error);
  EXPECT_THROW(averageCoefficients({{0, -1}}), std::domain_error);
  // f7 f7: C(14,7)^2 = 11778624 determinants pass; three d5 shells, 252^3 = 16003008,
  // pass; f7 f7 d1 (117786240) does not.
  EXPECT_THROW(termSum({{3, 7}, {3, 7}, {2, 1}}, 2, 0), std::length_error);
  EXPECT_NO_THROW(termSum({{2, 5}, {2, 5}, {2, 5}}, 16, 0));
}

}  // namespace
}  // namespace stotab::terms
