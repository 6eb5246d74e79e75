// The identities that tie the properties to each other and to the report:
// on every demo atom and on regular functions with irregular coefficients,
// each closed form against Boost.Math quadrature of the tabulated functions.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "properties_fixture.h"

namespace stotab::test {
namespace {

constexpr double kFourPi = 4.0 * std::numbers::pi;

// Each call runs computeProperties on a grid of one point, so index 0 is the value at r. The
// quadratures below make one such call for each abscissa they try.
double rhoAt(const WaveFunction& wf, double r) { return densityOn(wf, {r}).density.density[0]; }
double tauAt(const WaveFunction& wf, double r) { return densityOn(wf, {r}).density.kineticEnergyDensity[0]; }
double nAt(const WaveFunction& wf, double p) { return momentumOn(wf, {p}).momentum.density[0]; }

// p^k n(p) 4 pi p^2, and 0 where n(p) is: far out p^k alone overflows.
double momentumMoment(const WaveFunction& wf, double p, int k) {
  const double n = nAt(wf, p);
  // Without the test for zero, p = 1e100 and k = 2 would give an infinite 1e400 times 0, a NaN
  // that would spoil the whole integral. The volume element is folded into the exponent, so k = -1
  // leaves p^1 and the integrand has no pole at p = 0.
  return n == 0.0 ? 0.0 : kFourPi * std::pow(p, k + 2) * n;
}

class Identities : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each TEST_F, so the list is made afresh, demo file
  // included, and no test sees another's changes.
  const std::vector<NamedWaveFunction> functions = regularFunctions();
};

TEST_F(Identities, DensityIntegratesToTheOccupiedNormsAndTauToTheKineticEnergy) {
  for (const NamedWaveFunction& function : functions) {
    const WaveFunction& wf = function.wf;
    SCOPED_TRACE(function.name);
    const auto evaluation = evaluationOf(wf);
    // The factor 4 pi r^2 turns a density per volume into one per radius. The result is compared
    // with occupiedNorm and not with wf.nei, because some of these functions are deliberately far
    // from normalised.
    const double electrons = integrateToInfinity([&](double r) { return kFourPi * r * r * rhoAt(wf, r); });
    EXPECT_TRUE(relativelyNear(electrons, occupiedNorm(wf, *evaluation), 1e-10));
    const double kinetic = integrateToInfinity([&](double r) { return kFourPi * r * r * tauAt(wf, r); });
    EXPECT_TRUE(relativelyNear(kinetic, evaluation->energy.kineticEnergy, 1e-10));
  }
}

TEST_F(Identities, MomentumDensityIntegratesToTheNormsAndItsSecondMomentIsTwiceTheKineticEnergy) {
  for (const NamedWaveFunction& function : functions) {
    const WaveFunction& wf = function.wf;
    SCOPED_TRACE(function.name);
    const auto evaluation = evaluationOf(wf);
    // In atomic units an electron of momentum p has the kinetic energy p^2 / 2, so the second
    // moment is 2 T: a hydrogen 1s with T = 1/2 has <p^2> = 1.
    const double T = evaluation->energy.kineticEnergy;
    const double electrons = integrateToInfinity([&](double p) { return momentumMoment(wf, p, 0); });
    EXPECT_TRUE(relativelyNear(electrons, occupiedNorm(wf, *evaluation), 1e-10));
    const double p2 = integrateToInfinity([&](double p) { return momentumMoment(wf, p, 2); });
    EXPECT_TRUE(relativelyNear(p2, 2.0 * T, 1e-10));
    // The quadrature above tests n(p); this line tests the closed form of the same moment, which
    // is computed without any grid.
    EXPECT_TRUE(relativelyNear(meanPPower(expectationsOf(wf).meanPPower, 2), 2.0 * T, 1e-10));
  }
}

TEST_F(Identities, ComptonProfileAtZeroIsHalfTheMeanInverseMomentum) {
  for (const NamedWaveFunction& function : functions) {
    const WaveFunction& wf = function.wf;
    SCOPED_TRACE(function.name);
    // <1/p> is the integral of 4 pi p n(p) and J(0) that of 2 pi p n(p), hence the half two lines
    // below.
    const double inverse = integrateToInfinity([&](double p) { return momentumMoment(wf, p, -1); });
    const double J0 = comptonOn(wf, {0.0}).momentum.compton[0];
    EXPECT_TRUE(relativelyNear(J0, inverse / 2.0, 1e-10));
    EXPECT_TRUE(relativelyNear(meanPPower(expectationsOf(wf).meanPPower, -1), inverse, 1e-10));
  }
}

TEST_F(Identities, FormFactorAtZeroIsTheElectronCount) {
  for (const NamedWaveFunction& function : functions) {
    const WaveFunction& wf = function.wf;
    SCOPED_TRACE(function.name);
    const auto evaluation = evaluationOf(wf);
    // At q = 0 the factor sin(qr) / (qr) is 1, so the transform is the plain integral of the
    // density. No quadrature is involved, which allows 1e-12.
    const double f0 = formFactorOn(wf, {0.0}).formFactor.total[0];
    EXPECT_TRUE(relativelyNear(f0, occupiedNorm(wf, *evaluation), 1e-12));
  }
  // The published functions are normalised to their seven digits.
  for (const auto& [name, wf] : demoAtoms()) {
    // Here the reference is the whole number nei, so the rounding of the published coefficients
    // counts and the tolerance has to be looser than above.
    SCOPED_TRACE(name);
    EXPECT_TRUE(relativelyNear(formFactorOn(wf, {0.0}).formFactor.total[0], wf.nei, 1e-6));
  }
}

TEST_F(Identities, MomentsAgreeWithTheReport) {
  for (const NamedWaveFunction& function : functions) {
    const WaveFunction& wf = function.wf;
    SCOPED_TRACE(function.name);
    const auto evaluation = evaluationOf(wf);
    const Properties props = expectationsOf(wf);
    for (int i = 0; i < orbitalCount(wf); ++i) {
      SCOPED_TRACE("orbital " + std::to_string(i));
      // Both results list the orbitals in the order of wf.tables, so one index serves both. Two
      // closed forms are compared here, without occupations and orbital by orbital, so errors in
      // two orbitals cannot cancel as they could in a sum.
      const RExpectations& mine = props.orbitals[i].meanRPower;
      const RadialMoments& report = evaluation->moments[i];
      EXPECT_TRUE(relativelyNear(meanRPower(mine, -2), report.meanInvR2, 1e-12));
      EXPECT_TRUE(relativelyNear(meanRPower(mine, -1), report.meanInvR, 1e-12));
      EXPECT_TRUE(relativelyNear(meanRPower(mine, 0), report.norm, 1e-12));
      EXPECT_TRUE(relativelyNear(meanRPower(mine, 1), report.meanR, 1e-12));
      EXPECT_TRUE(relativelyNear(meanRPower(mine, 2), report.meanR2, 1e-12));
      EXPECT_TRUE(relativelyNear(meanPPower(props.orbitals[i].meanPPower, 2), 2.0 * report.kinetic, 1e-12));
    }
  }
}

}  // namespace
}  // namespace stotab::test
