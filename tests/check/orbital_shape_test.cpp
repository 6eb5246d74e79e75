// The checks' own measures of an orbital: normalised term overlaps against
// 50-digit values of the textbook formula, norms that stay finite where the
// report's overflow, and the radial nodes that catch coefficients exchanged
// between two orbitals.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "check/orbital_shape.h"
#include "check_lines.h"
#include "numerics/evaluation.h"
#include "numerics/silent_diagnostics.h"
#include "support/test_support.h"

namespace stotab::test {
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

TEST(OrbitalShape, NormalisedTermOverlaps) {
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

// One normalised term of n = 50 and alpha = 2000 under a 1s line: the
// report's norm overflows (its formula is kept), the check's is 1 and finds
// nothing wrong with it.
TEST(OrbitalShape, NormOfAHighTermHasAValue) {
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

  const std::string findings = checkLines("t\n\n1 2 0 1.0 1\n# 1 10 -0.5\n 500 1 2000\n\n");
  EXPECT_EQ(findings.find("norm"), std::string::npos) << findings;
  EXPECT_EQ(findings.find("nodes"), std::string::npos) << findings;
}

// R on a few points: the nodes between lobes that count, with the weight of
// each lobe r^2 R^2 dr on a grid of unit steps.
TEST(OrbitalShape, RadialNodesCountTheLobesThatHoldWeight) {
  const std::vector<double> r = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    const char* what;
    std::vector<double> R;
    int nodes;
  } cases[] = {
      {"one sign", {1, 2, 3, 2, 1, 0.5, 0.2, 0.1}, 0},
      {"one node", {-1, -2, -1, 1, 3, 2, 1, 0.1}, 1},
      {"two nodes, the last lobe the heaviest", {1, 1, -1, -1, 2, 3, 2, 1}, 2},
      {"a tail turning over beyond the heaviest lobe, far below a hundredth",
       {1, 2, 3, 2, 1, 0.1, -1e-4, -1e-5},
       0},
      {"a lobe beyond the heaviest that holds a tenth counts",
       {1, 3, 3, 1, -1, -0.5, -0.1, -0.01},
       1},
      {"a ripple at the nucleus below 1e-7 of the weight", {-1e-6, 1, 2, 3, 2, 1, 0.5, 0.1}, 0},
      {"zeros and values that are not finite carry no sign",
       {0, 1, std::nan(""), 2, 0, 1, HUGE_VAL, 0.5},
       0},
      {"nothing at all", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(radialNodes(r, c.R), c.nodes) << c.what;
}

// The 2s and 3s term lines of argon (the shipped library) exchanged under
// their orbital lines: the norms, overlaps, energies and cusps stay as they
// were, and only the nodes tell.
TEST(OrbitalShape, CoefficientsExchangedBetweenTwoSOrbitals) {
  const std::string library = readFile(sourcePath("examples/stotab.src"));
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < library.size();) {
    const std::size_t end = library.find('\n', at);
    lines.push_back(library.substr(at, end - at + 1));
    at = end + 1;
  }
  // Lines from 1 in the file: argon's header at 122, 2s at 134, 3s at 156,
  // each followed by its ten term lines.
  const auto range = [&](int first, int last) {
    std::string text;
    for (int line = first; line <= last; ++line) text += lines[line - 1];
    return text;
  };
  ASSERT_EQ(lines[121].substr(0, 17), " 18  1  0  18.0  ");
  const std::string swapped = "t\n\n" + range(122, 134) + range(157, 166) + range(145, 156) +
                              range(135, 144) + range(167, 178);
  EXPECT_EQ(checkLines(swapped),
            "t.src:15: warning: Ar (nei 18, zz 18.0, key 2): 2s has 2 radial nodes, not n - l - 1 "
            "= 1 (coefficients of another orbital, or a sign slipped)\n"
            "t.src:37: warning: Ar (nei 18, zz 18.0, key 2): 3s has 1 radial node, not n - l - 1 = "
            "2 (coefficients of another orbital, or a sign slipped)\n");
  EXPECT_EQ(checkLines("t\n\n" + range(122, 178)), "");
}

}  // namespace
}  // namespace stotab::test
