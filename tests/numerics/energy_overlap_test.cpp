// The energy and overlap stages, on one- and two-orbital cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "diagnostics_recorder.h"
#include "numerics/evaluation.h"
#include "sample_wave_functions.h"

namespace stotab::test {
namespace {

std::unique_ptr<Evaluation> evaluate(const WaveFunction& wf) {
  auto result = std::make_unique<Evaluation>();
  RecordingDiagnostics diagnostics;
  evaluateWaveFunction(wf, *result, diagnostics);
  EXPECT_TRUE(diagnostics.factorials.empty());
  return result;
}

TEST(Energy, HydrogenAtom) {
  const auto r = evaluate(makeWaveFunction(1, {{10, 1, {{10, 1.0, 1.0}}}}));
  EXPECT_EQ(r->energy.kineticEnergy, 0.5);
  EXPECT_EQ(r->energy.potentialEnergy, -1.0);
  EXPECT_EQ(r->energy.totalEnergy, -0.5);
  EXPECT_EQ(r->energy.virialRatio, -2.0);
  EXPECT_EQ(r->energy.repulsionEnergy, 0.0);
  // One electron: no coefficient above the threshold, so no integral.
  EXPECT_EQ(r->coulomb[0][0][0], 0.0);
}

// Exact: F^0 = 135/128 for alpha = 27/16; the formulas give 1.0546874999999998.
TEST(Energy, HeliumLikeOneTermAtom) {
  const auto r = evaluate(makeWaveFunction(2, {{10, 2, {{10, 1.0, 1.6875}}}}));
  EXPECT_DOUBLE_EQ(r->coulomb[0][0][0], 1.0546875);
  EXPECT_EQ(r->coulomb[0][0][0], 1.0546874999999998);
  EXPECT_EQ(r->exchange[0][0][0], 0.0);
  EXPECT_DOUBLE_EQ(r->energy.kineticEnergy, 2.84765625);
  EXPECT_DOUBLE_EQ(r->energy.potentialEnergy, -5.6953125);
  EXPECT_DOUBLE_EQ(r->energy.totalEnergy, -2.84765625);
  EXPECT_DOUBLE_EQ(r->energy.virialRatio, -2.0);
  EXPECT_DOUBLE_EQ(r->energy.repulsionEnergy, 1.0546875);
}

TEST(Energy, NoOrbitalsGiveANotANumberVirialRatio) {
  const auto r = evaluate(makeWaveFunction(26, {}));
  EXPECT_EQ(r->energy.totalEnergy, 0.0);
  EXPECT_EQ(r->energy.kineticEnergy, 0.0);
  EXPECT_EQ(r->energy.potentialEnergy, 0.0);
  EXPECT_EQ(r->energy.repulsionEnergy, 0.0);
  EXPECT_TRUE(std::isnan(r->energy.virialRatio));
}

// Only orders with a coefficient are evaluated; the others and everything
// outside j <= i stay 0.
TEST(Energy, TablesHoldOnlyTheNeededIntegrals) {
  const auto r = evaluate(makeWaveFunction(
      10, {{10, 2, {{10, 1.0, 9.6}}}, {20, 2, {{10, -0.2, 9.6}, {20, 1.0, 2.2}}}, {21, 6, {{21, 1.0, 2.0}}}}));
  const auto expectOnly = [](const IntegralTable& table, std::initializer_list<std::array<int, 3>> set) {
    for (int k = 0; k <= kMaxMultipole; ++k) {
      for (int i = 0; i < kMaxTables; ++i) {
        for (int j = 0; j < kMaxTables; ++j) {
          bool expected = false;
          for (auto [sk, si, sj] : set) expected |= sk == k && si == i && sj == j;
          EXPECT_EQ(table[k][i][j] != 0.0, expected) << k << " " << i << " " << j;
        }
      }
    }
  };
  // F^0 for every pair, F^2 of the p shell with itself.
  expectOnly(r->coulomb, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 2, 0}, {0, 2, 1}, {0, 2, 2}, {2, 2, 2}});
  // G^0 of the two s shells, G^1 of each s with the p.
  expectOnly(r->exchange, {{0, 1, 0}, {1, 2, 0}, {1, 2, 1}});
}

TEST(Overlap, OrbitalsOfEqualL) {
  const auto r = evaluate(makeWaveFunction(
      3, {{10, 2, {{10, 1.0, 1.0}}}, {20, 1, {{20, 1.0, 0.5}}}, {21, 1, {{21, 1.0, 0.5}}}}));
  // 6 * 2 * (1 / sqrt(24)) / 1.5^4 = 16 sqrt(6) / 81 = 0.48384982573494876...,
  // correctly rounded 0.4838498257349488; the product and quotient of the
  // formula give the double below it, 0.4838498257349487.
  EXPECT_NEAR(r->overlap[0][1], 0.48384982573494876, 1e-16);
  EXPECT_EQ(r->overlap[0][0], 0.0);
  EXPECT_EQ(r->overlap[1][1], 0.0);
  EXPECT_EQ(r->overlap[1][0], 0.0);
  // Different l: nothing is computed.
  EXPECT_EQ(r->overlap[0][2], 0.0);
  EXPECT_EQ(r->overlap[1][2], 0.0);
}

// l up to 9 (one digit): orders up to 18 fit the tables; only F^0 has a
// coefficient for such shells.
TEST(Energy, HighLOrbitalsStayWithinTheTables) {
  const auto r = evaluate(makeWaveFunction(12, {{99, 2, {{99, 1.0, 3.0}}}, {109, 2, {{109, 1.0, 2.5}}}}));
  EXPECT_GT(r->coulomb[0][1][0], 0.0);
  for (int k = 1; k <= kMaxMultipole; ++k) {
    EXPECT_EQ(r->coulomb[k][1][0], 0.0);
    EXPECT_EQ(r->exchange[k][1][0], 0.0);
  }
  EXPECT_TRUE(std::isfinite(r->energy.totalEnergy));
}

}  // namespace
}  // namespace stotab::test
