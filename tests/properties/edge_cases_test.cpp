// Where the closed forms meet 0 * infinity or leave the range of doubles: the
// nucleus, far out in r and p, very large n alpha, and broken data, which
// must give the documented infinities and NaNs and nothing undefined.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <span>
#include <stdexcept>
#include <vector>

#include "parallel/work_pool.h"
#include "properties_fixture.h"

namespace stotab::test {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();

// One electron in a 1s term of exponent a: the hydrogen-like closed forms.
TEST(EdgeCases, HydrogenLikeOrbitalHasTheTextbookValues) {
  const double a = 2.5;
  const WaveFunction wf = makeWaveFunction(2, {{10, 1, {{10, 1.0, a}}}});
  const Properties e = expectationsOf(wf);
  const double expected[kPPowerCount] = {5 / (a * a), 16 / (3 * kPi * a), 1, 8 * a / (3 * kPi), a * a,
                                         16 * a * a * a / (3 * kPi), 5 * a * a * a * a};
  for (int k = kMinPPower; k <= kMaxPPower; ++k) {
    EXPECT_TRUE(relativelyNear(meanPPower(e.meanPPower, k), expected[k - kMinPPower], 1e-13)) << "k = " << k;
  }
  EXPECT_TRUE(relativelyNear(e.densityAtNucleus, a * a * a / kPi, 1e-15));
  EXPECT_TRUE(relativelyNear(e.cuspRatio, a / 2.0, 1e-15));
  EXPECT_TRUE(relativelyNear(*e.orbitals[0].cuspRatio, a / 2.0, 1e-15));

  for (double x : {0.0, 0.7, 6.0}) {
    SCOPED_TRACE(x);
    const double p2 = x * x + a * a;
    EXPECT_TRUE(relativelyNear(momentumOn(wf, {x}).momentum.density[0], 8 * std::pow(a, 5) / (kPi * kPi * p2 * p2 * p2 * p2), 1e-13));
    EXPECT_TRUE(relativelyNear(comptonOn(wf, {x}).momentum.compton[0], 8 * std::pow(a, 5) / (3 * kPi * p2 * p2 * p2), 1e-13));
    const double q2 = x * x + 4 * a * a;
    EXPECT_TRUE(relativelyNear(formFactorOn(wf, {x}).formFactor.total[0], 16 * std::pow(a, 4) / (q2 * q2), 1e-13));
  }
}

// At r = 0 the limits: an s orbital's cusp sends the Laplacian to -infinity,
// a p orbital's R / r and R' / r meet R = 0 and stay finite.
TEST(EdgeCases, LimitsAtTheNucleus) {
  const double a = 1.5;
  const WaveFunction s = makeWaveFunction(1, {{10, 1, {{10, 1.0, a}}}});
  const DensityProfile ds = densityOn(s, {0.0}).density;
  EXPECT_TRUE(relativelyNear(ds.density[0], a * a * a / kPi, 1e-15));
  EXPECT_TRUE(relativelyNear(ds.densityDerivative[0], -2 * a * a * a * a / kPi, 1e-15));
  EXPECT_TRUE(relativelyNear(ds.densitySecondDerivative[0], 4 * std::pow(a, 5) / kPi, 1e-15));
  EXPECT_EQ(ds.laplacian[0], -kInf);
  EXPECT_TRUE(relativelyNear(ds.kineticEnergyDensity[0], std::pow(a, 5) / (2 * kPi), 1e-15));
  EXPECT_EQ(ds.radialDistribution[0], 0.0);

  const WaveFunction p = makeWaveFunction(1, {{21, 1, {{21, 1.0, a}}}});
  const double N2 = std::pow(2 * a, 5) / 24.0;  // the squared normalisation factor
  const Properties pp = densityOn(p, {0.0});
  EXPECT_EQ(pp.orbitals[0].radial[0], 0.0);
  EXPECT_TRUE(relativelyNear(pp.orbitals[0].radialDerivative[0] * pp.orbitals[0].radialDerivative[0], N2, 1e-15));
  EXPECT_TRUE(relativelyNear(pp.density.laplacian[0], 3 * N2 / (2 * kPi), 1e-15));
  EXPECT_TRUE(relativelyNear(pp.density.kineticEnergyDensity[0], 3 * N2 / (8 * kPi), 1e-15));
  EXPECT_FALSE(expectationsOf(p).orbitals[0].cuspRatio.has_value());
}

TEST(EdgeCases, FarOutEverythingVanishes) {
  for (const auto& [name, wf] : regularFunctions()) {
    SCOPED_TRACE(name);
    const Properties r = densityOn(wf, {1e5, 1e300});
    for (const auto* v : {&r.density.density, &r.density.densityDerivative, &r.density.laplacian,
                          &r.density.kineticEnergyDensity, &r.density.radialDistribution}) {
      EXPECT_EQ((*v)[0], 0.0);
      EXPECT_EQ((*v)[1], 0.0);
    }
    const Properties p = comptonOn(wf, {1e300});
    EXPECT_EQ(p.momentum.compton[0], 0.0);
    EXPECT_EQ(momentumOn(wf, {1e300}).momentum.density[0], 0.0);
    EXPECT_EQ(formFactorOn(wf, {1e300}).formFactor.total[0], 0.0);
  }
}

// n = 100 with alpha = 40: (2 alpha)^(2n+1) and (2n)! are both beyond
// doubles, the normalised term is not. Its <r^k> are (2n+k)! / ((2n)! (2 alpha)^k).
TEST(EdgeCases, LargeNAlphaStaysFiniteAndNormalised) {
  const double a = 40.0;
  const WaveFunction wf = makeWaveFunction(10, {{1000, 1, {{1000, 1.0, a}}}, {1001, 1, {{1001, 1.0, 45.0}}}});
  const Properties e = expectationsOf(wf);
  for (int k = kMinRPower; k <= kMaxRPower; ++k) {
    const double expected = std::exp(std::lgamma(201.0 + k) - std::lgamma(201.0) - k * std::log(2 * a));
    EXPECT_TRUE(relativelyNear(meanRPower(e.orbitals[0].meanRPower, k), expected, 1e-12)) << "k = " << k;
  }
  EXPECT_TRUE(relativelyNear(formFactorOn(wf, {0.0}).formFactor.total[0], 2.0, 1e-13));
  for (const OrbitalProperties& o : e.orbitals) {
    for (double v : o.meanPPower) EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(relativelyNear(meanPPower(o.meanPPower, 0), 1.0, 1e-13));
  }
  const double electrons = integrateToInfinity([&](double p) {
    const double n = momentumOn(wf, {p}).momentum.density[0];
    return n == 0.0 ? 0.0 : 4 * kPi * p * p * n;
  });
  EXPECT_TRUE(relativelyNear(electrons, 2.0, 1e-10));
  const Properties peak = densityOn(wf, {0.0, 99.0 / a, 50.0});
  for (double v : peak.density.density) EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(peak.density.density[1], 0.0);
}

bool allFinite(const std::vector<double>& values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Broken data: what a zero or negative exponent, a term without terms, a
// term singular at the nucleus make of the results.
TEST(EdgeCases, IrregularData) {
  const std::vector<double> r = {0.0, 0.5}, p = {0.0, 2.0};
  PropertyRequest request;
  request.rGrid = r;
  request.pGrid = p;
  request.sGrid = p;
  for (const auto& [name, wf] : sampleWaveFunctions()) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(computeProperties(wf, request));
  }

  // A term of exponent 0 has N = 0 and drops out; a negative exponent makes
  // the orbital NaN; an orbital without terms is zero everywhere.
  const WaveFunction broken = makeWaveFunction(4, {{10, 2, {{10, 0.9, 0.0}, {20, 0.2, 3.1}}},
                                                   {20, 2, {{20, 1.0, -0.7}}},
                                                   {21, 1, {}}});
  const WaveFunction without = makeWaveFunction(4, {{10, 2, {{20, 0.2, 3.1}}}});
  const Properties b = computeProperties(broken, request);
  const Properties w = computeProperties(without, request);
  EXPECT_EQ(b.orbitals[0].radial, w.orbitals[0].radial);
  EXPECT_EQ(b.orbitals[0].momentum, w.orbitals[0].momentum);
  EXPECT_EQ(b.orbitals[0].formFactor, w.orbitals[0].formFactor);
  EXPECT_EQ(b.orbitals[0].meanRPower, w.orbitals[0].meanRPower);
  EXPECT_TRUE(std::isnan(meanRPower(b.orbitals[1].meanRPower, 0)));
  EXPECT_TRUE(std::isnan(b.orbitals[1].radial[1]));
  EXPECT_TRUE(std::isnan(b.orbitals[1].compton[1]));
  EXPECT_TRUE(std::isnan(b.density.density[1]));
  EXPECT_EQ(b.orbitals[2].radial, std::vector<double>(2, 0.0));
  EXPECT_EQ(b.orbitals[2].compton, std::vector<double>(2, 0.0));
  EXPECT_EQ(b.orbitals[2].meanPPower, PExpectations{});

  // n = 0: r^-1 at the nucleus. Finite away from it, NaN at r = 0, <1/r^2>
  // and <1/r> diverge; the form factor's pair of the term with itself has no
  // polynomial closed form and is NaN.
  const WaveFunction singular = makeWaveFunction(3, {{10, 2, {{10, 0.8, 2.7}, {0, 0.2, 1.9}}}});
  const Properties s = computeProperties(singular, request);
  EXPECT_TRUE(std::isnan(s.orbitals[0].radial[0]));
  EXPECT_TRUE(std::isfinite(s.orbitals[0].radial[1]));
  EXPECT_EQ(meanRPower(s.orbitals[0].meanRPower, -2), kInf);
  EXPECT_EQ(meanRPower(s.orbitals[0].meanRPower, -1), kInf);
  EXPECT_TRUE(std::isfinite(meanRPower(s.orbitals[0].meanRPower, 0)));
  EXPECT_TRUE(allFinite(s.orbitals[0].momentum));
  EXPECT_TRUE(std::isnan(s.orbitals[0].formFactor[0]));

  // Terms with n above l + 1 and below it: the p orbital built from an n = 1
  // term has no closed-form transform (n < l would need one; n = l has it).
  const WaveFunction low = makeWaveFunction(3, {{21, 1, {{11, 1.0, 2.0}}}, {32, 1, {{12, 1.0, 2.0}}}});
  const Properties lp = computeProperties(low, request);
  EXPECT_TRUE(allFinite(lp.orbitals[0].momentum));
  EXPECT_TRUE(std::isnan(lp.orbitals[1].momentum[1]));
  EXPECT_EQ(lp.density.kineticEnergyDensity[0], kInf);  // l(l+1) R^2 / r^2 with R(0) != 0
}

TEST(EdgeCases, ResultsDoNotDependOnTheThreads) {
  const WaveFunction wf = heavyWaveFunction();
  PropertyRequest request;
  request.rGrid = makeGrid({0.0, 20.0, 200, false});
  request.pGrid = makeGrid({1e-3, 50.0, 200, true});
  request.sGrid = makeGrid({0.0, 2.0, 200, false});
  const Properties serial = computeProperties(wf, request);
  WorkPool pool(3);
  const Properties shared = computeProperties(wf, request, &pool);
  ASSERT_EQ(serial.orbitals.size(), shared.orbitals.size());
  const auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
  };
  for (std::size_t i = 0; i < serial.orbitals.size(); ++i) {
    EXPECT_TRUE(same(serial.orbitals[i].radialSecondDerivative, shared.orbitals[i].radialSecondDerivative));
    EXPECT_TRUE(same(serial.orbitals[i].compton, shared.orbitals[i].compton));
    EXPECT_TRUE(same(serial.orbitals[i].formFactor, shared.orbitals[i].formFactor));
  }
  EXPECT_TRUE(same(serial.density.kineticEnergyDensity, shared.density.kineticEnergyDensity));
  EXPECT_TRUE(same(serial.density.laplacian, shared.density.laplacian));
  EXPECT_TRUE(same(serial.momentum.compton, shared.momentum.compton));
  EXPECT_TRUE(same(serial.formFactor.valence, shared.formFactor.valence));
  EXPECT_EQ(std::memcmp(serial.meanPPower.data(), shared.meanPPower.data(), sizeof(PExpectations)), 0);
}

// The totals alone (no orbital grids kept, as the module's density asks)
// are the bits of the totals with them, on one thread and on several (the
// grid's runs of points shared out differently), also on a view of the
// caller's points, which the results then hold as they are, and written into
// the caller's arrays; and rho is sum_i q_i R_i^2 / 4 pi of the kept orbitals
// (its definition).
TEST(EdgeCases, DensityTotalsWithoutOrbitalGridsAreTheSame) {
  const auto same = [](const std::vector<double>& x, std::span<const double> y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
  };
  constexpr std::vector<double> DensityProfile::*kTotals[] = {
      &DensityProfile::density,       &DensityProfile::densityDerivative,
      &DensityProfile::densitySecondDerivative, &DensityProfile::laplacian,
      &DensityProfile::kineticEnergyDensity,    &DensityProfile::radialDistribution,
      &DensityProfile::coreDensity,   &DensityProfile::valenceDensity};
  WorkPool two(2), seven(7);
  const std::vector<double> points = makeGrid({0.0, 60.0, 1001, false});
  for (const NamedWaveFunction& f : demoAtoms()) {
    SCOPED_TRACE(f.name);
    PropertyRequest request;
    request.expectations = request.momentum = request.compton = request.formFactor = false;
    request.rGrid = points;
    const Properties kept = computeProperties(f.wf, request);
    request.orbitalGrids = false;
    enum class Mode { kOwned, kView, kTargets };
    for (const Mode mode : {Mode::kOwned, Mode::kView, Mode::kTargets}) {
      if (mode != Mode::kOwned) request.rGrid = GridPoints::view(points);
      // NaN in every target first: each point must be written.
      std::vector<double> targets(8 * points.size(), std::numeric_limits<double>::quiet_NaN());
      const auto target = [&](int k) { return std::span(targets).subspan(k * points.size(), points.size()); };
      if (mode == Mode::kTargets) {
        request.densityTargets = DensityTargets{target(0), target(1), target(2), target(3),
                                                target(4), target(5), target(6), target(7)};
      }
      for (WorkPool* threads : {static_cast<WorkPool*>(nullptr), &two, &seven}) {
        const Properties totals = computeProperties(f.wf, request, threads);
        EXPECT_TRUE(totals.orbitals.empty() || totals.orbitals[0].radial.empty());
        if (mode != Mode::kOwned) {
          EXPECT_EQ(totals.r.data(), points.data());  // not a copy
        }
        for (int k = 0; k < 8; ++k) {
          EXPECT_TRUE(same(kept.density.*kTotals[k],
                           mode == Mode::kTargets ? target(k)
                                                  : std::span<const double>(totals.density.*kTotals[k])))
              << k;
        }
        if (mode == Mode::kTargets) {
          EXPECT_TRUE(totals.density.density.empty());
        }
      }
      if (mode == Mode::kTargets) {
        request.densityTargets->laplacian = target(3).first(points.size() - 1);
        EXPECT_THROW(computeProperties(f.wf, request), std::invalid_argument);
        request.densityTargets.reset();
      }
    }
    for (std::size_t k = 0; k < request.rGrid.size(); ++k) {
      double rho = 0.0;
      for (const OrbitalProperties& o : kept.orbitals) {
        rho += o.occupation * o.radial[k] * o.radial[k] / (4.0 * std::numbers::pi);
      }
      EXPECT_NEAR(kept.density.density[k], rho, 1e-14 * rho) << "r = " << request.rGrid[k];
    }
  }
}

}  // namespace
}  // namespace stotab::test
