// The moments stage: norms, radial expectation values, kinetic and nuclear
// attraction energy per electron.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "diagnostics_recorder.h"
#include "literal_evaluation.h"
#include "numerics/stages.h"
#include "quadrature.h"
#include "sample_wave_functions.h"

namespace stotab::test {
namespace {

RadialMoments momentsOf(const std::vector<OrbitalSpec>& orbitals, std::int32_t Z, int orbital = 0) {
  const WaveFunction wf = makeWaveFunction(Z, orbitals);
  auto fast = std::make_unique<Evaluation>();
  auto literal = std::make_unique<Evaluation>();
  RecordingDiagnostics diagnostics;
  runMomentsStage(wf, *fast, diagnostics);
  literalEvaluateWaveFunction(wf, *literal, diagnostics);
  // The exact bits of the formulas as written.
  EXPECT_EQ(std::memcmp(&fast->moments, &literal->moments, sizeof(fast->moments)), 0);
  return fast->moments[orbital];
}

// Where the textbook value is exact mathematics rather than the double the
// formulas give (the 2s norm is 0.9999999999999999, its <r^2>
// 30.000000000000004), a few units in the last place.
void expectMoments(const RadialMoments& m, const RadialMoments& expected) {
  EXPECT_DOUBLE_EQ(m.meanInvR2, expected.meanInvR2);
  EXPECT_DOUBLE_EQ(m.meanInvR, expected.meanInvR);
  EXPECT_DOUBLE_EQ(m.norm, expected.norm);
  EXPECT_DOUBLE_EQ(m.meanR, expected.meanR);
  EXPECT_DOUBLE_EQ(m.meanR2, expected.meanR2);
  EXPECT_DOUBLE_EQ(m.kinetic, expected.kinetic);
  EXPECT_DOUBLE_EQ(m.nuclearAttraction, expected.nuclearAttraction);
}

TEST(Moments, OneTermOrbitals) {
  const RadialMoments s1 = momentsOf({{10, 1, {{10, 1.0, 1.0}}}}, 3);
  EXPECT_EQ(s1.meanInvR2, 2.0);
  EXPECT_EQ(s1.meanInvR, 1.0);
  EXPECT_EQ(s1.norm, 1.0);
  EXPECT_EQ(s1.meanR, 1.5);
  EXPECT_EQ(s1.meanR2, 3.0);
  EXPECT_EQ(s1.kinetic, 0.5);
  EXPECT_EQ(s1.nuclearAttraction, -3.0);
  expectMoments(momentsOf({{21, 1, {{21, 1.0, 1.0}}}}, 1), {1.0 / 3, 0.5, 1.0, 2.5, 7.5, 0.5, -0.5});
  const RadialMoments s2 = momentsOf({{20, 1, {{20, 1.0, 0.5}}}}, 1);
  expectMoments(s2, {1.0 / 12, 0.25, 1.0, 5.0, 30.0, 1.0 / 24, -0.25});
  EXPECT_EQ(s2.norm, 0.9999999999999999);
  EXPECT_EQ(s2.meanR2, 30.000000000000004);
}

// The kinetic term takes n and l from the inner term's own nl code, not from
// the orbital's: a 2p term in an s table is still a 2p function.
TEST(Moments, KineticUsesTheTermsOwnL) {
  expectMoments(momentsOf({{10, 1, {{21, 1.0, 1.0}}}}, 1), {1.0 / 3, 0.5, 1.0, 2.5, 7.5, 0.5, -0.5});
}

// Both cross products (a, b) and (b, a) count: two normalised 1s terms with
// exponents 1 and 2 overlap by (2 sqrt(2) / 3)^3, so the norm is 2 + 2 S.
TEST(Moments, UnnormalisedTablesShowInTheNorm) {
  const double overlap = std::pow(2.0 * std::sqrt(2.0) / 3.0, 3);
  const RadialMoments m = momentsOf({{10, 1, {{10, 1.0, 1.0}, {10, 1.0, 2.0}}}}, 1);
  EXPECT_NEAR(m.norm, 2.0 + 2.0 * overlap, 1e-15);
}

TEST(Moments, NoTablesLeaveEverythingZero) {
  const WaveFunction wf = makeWaveFunction(5, {});
  auto result = std::make_unique<Evaluation>();
  RecordingDiagnostics diagnostics;
  runMomentsStage(wf, *result, diagnostics);
  const auto zero = std::make_unique<Evaluation>();
  EXPECT_EQ(std::memcmp(result.get(), zero.get(), sizeof(Evaluation)), 0);
}

TEST(Moments, AgreeWithNumericalIntegration) {
  const GaussLegendre rule(20);
  const std::vector<OrbitalSpec> orbitals = {
      {10, 2, {{10, 0.8, 5.7}, {20, 0.3, 2.1}, {10, -0.1, 1.3}}},
      {21, 3, {{21, 0.6, 3.2}, {31, 0.5, 1.4}, {41, 0.2, 0.8}}},
      {32, 4, {{32, 0.9, 4.0}, {42, 0.2, 1.9}}},
  };
  for (int o = 0; o < static_cast<int>(orbitals.size()); ++o) {
    SCOPED_TRACE(o);
    const OrbitalSpec& orbital = orbitals[o];
    const int l = orbital.nl % 10;
    // R(r) and R'(r), with the factor (2 alpha)^(n + 1/2) / sqrt((2n)!).
    auto radial = [&](double r, bool derivative) {
      double sum = 0.0;
      for (const TermSpec& t : orbital.terms) {
        const int n = t.nl / 10;
        const double N = std::pow(2.0 * t.alpha, n + 0.5) / std::sqrt(std::tgamma(2.0 * n + 1.0));
        const double f = t.C * N * std::pow(r, n - 1) * std::exp(-t.alpha * r);
        sum += derivative ? f * ((n - 1) / r - t.alpha) : f;
      }
      return sum;
    };
    auto moment = [&](int m) {
      return rule.integrateSplit([&](double r) { return std::pow(radial(r, false), 2) * std::pow(r, 2 + m); },
                                 60.0, 120);
    };
    // 1/2 of the integral of (R'^2 + l(l+1) R^2 / r^2) r^2: the kinetic energy
    // in the form that needs no second derivative.
    const double kinetic = rule.integrateSplit(
        [&](double r) {
          return 0.5 * (std::pow(radial(r, true), 2) + l * (l + 1) * std::pow(radial(r, false) / r, 2)) * r * r;
        },
        60.0, 120);
    const RadialMoments m = momentsOf(orbitals, 7, o);
    const double tolerance = 1e-10;
    EXPECT_NEAR(m.meanInvR2 / moment(-2), 1.0, tolerance);
    EXPECT_NEAR(m.meanInvR / moment(-1), 1.0, tolerance);
    EXPECT_NEAR(m.norm / moment(0), 1.0, tolerance);
    EXPECT_NEAR(m.meanR / moment(1), 1.0, tolerance);
    EXPECT_NEAR(m.meanR2 / moment(2), 1.0, tolerance);
    EXPECT_NEAR(m.kinetic / kinetic, 1.0, tolerance);
    EXPECT_NEAR(m.nuclearAttraction / (-7.0 * moment(-1)), 1.0, tolerance);
  }
}

// A term with n = 0 makes fn see negative arguments; each call reports once,
// in the order of the sums, and counts as 1.
TEST(Moments, NegativeFactorialsAreReportedInOrder) {
  const WaveFunction wf = makeWaveFunction(1, {{10, 1, {{0, 1.0, 1.0}}}});
  auto result = std::make_unique<Evaluation>();
  RecordingDiagnostics diagnostics;
  runMomentsStage(wf, *result, diagnostics);
  // Pair (0, 0): n_a + n_b + m = -2 and -1 for <1/r^2> and <1/r>.
  EXPECT_EQ(diagnostics.factorials, (std::vector<std::int32_t>{-2, -1}));
  // fn(-2) counts as 1: I = 1 * N^2 / (2 alpha)^-1 with N^2 = 2.
  EXPECT_DOUBLE_EQ(result->moments[0].meanInvR2, 4.0);
}

}  // namespace
}  // namespace stotab::test
