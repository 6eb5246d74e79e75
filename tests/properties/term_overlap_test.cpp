// The overlaps of normalised terms against 50-digit values of the textbook
// formula, and a norm that stays finite where the report's overflows.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/special_functions/factorials.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <string>

#include "numerics/evaluation.h"
#include "numerics/silent_diagnostics.h"
#include "properties/properties.h"

namespace stotab {
namespace {

using Real = boost::multiprecision::cpp_bin_float_50;

// N_a N_b (na + nb)! / (aa + ab)^(na + nb + 1), N = (2 alpha)^(n + 1/2) / sqrt((2n)!),
// in 50 digits, where nothing overflows.
double textbookOverlap(int na, double aa, int nb, double ab) {
  const auto norm = [](int n, double alpha) {
    return pow(2 * Real(alpha), n + Real(0.5)) / sqrt(boost::math::factorial<Real>(2 * n));
  };
  return static_cast<double>(norm(na, aa) * norm(nb, ab) * boost::math::factorial<Real>(na + nb) /
                             pow(Real(aa) + Real(ab), na + nb + 1));
}

TEST(TermOverlap, NormalisedTermOverlaps) {
  const struct {
    int na;
    double aa;
    int nb;
    double ab;
  } cases[] = {
      {1, 1.0, 1, 1.0},      {1, 2.0, 2, 2.0},         {3, 0.5, 7, 40.0},
      {2, 24.5, 2, 1.57},    {50, 2000.0, 50, 2000.0}, {50, 2000.0, 48, 1500.0},
      {1, 3000.0, 50, 0.02}, {12, 0.03, 1, 900.0},     {45, 1e-3, 45, 2e-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.na) + " " + std::to_string(c.aa) + " / " + std::to_string(c.nb) +
                 " " + std::to_string(c.ab));
    // An overlap far below 1 is the exponential of large logarithms, which
    // carries their size in units of the rounding.
    const double expected = textbookOverlap(c.na, c.aa, c.nb, c.ab);
    const double tolerance = std::max(1e-14, 1e-15 * std::fabs(std::log(expected)));
    EXPECT_NEAR(normalisedTermOverlap(c.na, c.aa, c.nb, c.ab), expected, tolerance * expected);
    EXPECT_EQ(normalisedTermOverlap(c.na, c.aa, c.nb, c.ab),
              normalisedTermOverlap(c.nb, c.ab, c.na, c.aa));
  }
  // By hand: a 1s and a 2s of one exponent overlap by 3! / sqrt(2! 4!) = sqrt(3) / 2.
  EXPECT_NEAR(normalisedTermOverlap(1, 1.3, 2, 1.3), std::sqrt(3.0) / 2.0, 1e-15);
  for (const double alpha : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_TRUE(std::isnan(normalisedTermOverlap(1, alpha, 1, 1.0))) << alpha;
  }
  EXPECT_TRUE(std::isnan(normalisedTermOverlap(0, 1.0, 1, 1.0)));
}

// One normalised term of n = 50 and alpha = 2000: the report's norm
// overflows (its formula is kept), the overlaps give 1.
TEST(TermOverlap, NormOfAHighTermHasAValue) {
  WaveFunction wf;
  wf.nei = wf.Z = 1;
  wf.mxtabs = 1;
  wf.tables[0] = {10, 1, -0.5, 1, {}};
  wf.tables[0].terms[0] = {500, 1.0, 2000.0};
  Evaluation report{};
  SilentDiagnostics silent;
  evaluateWaveFunction(wf, report, silent);
  EXPECT_TRUE(std::isnan(report.moments[0].norm));
  EXPECT_EQ(orbitalOverlap(wf.tables[0], wf.tables[0]), 1.0);
}

}  // namespace
}  // namespace stotab
