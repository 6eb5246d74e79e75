// f orbitals (l = 3) in every property: a single 4f term against closed forms
// worked out by hand, and the published cerium (4f1 5d1 6s2) against the
// identities that tie its properties to each other and to the report.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "library_entries.h"
#include "properties_fixture.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

constexpr double kFourPi = 4.0 * std::numbers::pi;

// One normalised 4f term r^3 e^(-a r), N^2 = (2a)^9 / 8!, holding 3 electrons.
// For it, by hand:
//   <r^k> = (8 + k)! / (8! (2a)^k);
//   rho(r) = 3 N^2 r^6 e^(-2 a r) / (4 pi);
//   chi(p) = sqrt(2/pi) N * 2^4 4! a p^3 / (a^2 + p^2)^5 (from the integral of
//     r^(l+2) e^(-a r) j_l(p r), = 2^(l+1) (l+1)! a p^l / (a^2 + p^2)^(l+2));
//   <p^2> = a^2 (the hydrogen-like 4f of Z = 4a, whose T is a^2 / 2);
//   J(q) = (1/2) (2/pi) N^2 (384 a)^2 integral over p > q of p^7 / (a^2+p^2)^10,
//     and with x = a^2 + p^2 that integral is
//     (1/2) [x^-6/6 - 3a^2 x^-7/7 + 3a^4 x^-8/8 - a^6 x^-9/9] at x = a^2 + q^2;
//   f0(q) = 3 N^2 Im[7! / (2a - i q)^8] / q, and f0(0) = 3.
constexpr double kAlpha = 1.7;
constexpr int kOccupation = 3;

double normSquared() { return std::pow(2.0 * kAlpha, 9) / 40320.0; }

double factorial(int n) { return std::tgamma(n + 1.0); }

double meanR(int k) { return factorial(8 + k) / (factorial(8) * std::pow(2.0 * kAlpha, k)); }

double density(double r) {
  return kOccupation * normSquared() * std::pow(r, 6) * std::exp(-2.0 * kAlpha * r) / kFourPi;
}

double chi(double p) {
  return std::sqrt(2.0 / std::numbers::pi) * std::sqrt(normSquared()) * 384.0 * kAlpha *
         std::pow(p, 3) / std::pow(kAlpha * kAlpha + p * p, 5);
}

double compton(double q) {
  const double a2 = kAlpha * kAlpha, x = a2 + q * q;
  const double integral =
      0.5 * (std::pow(x, -6) / 6.0 - 3.0 * a2 * std::pow(x, -7) / 7.0 +
             3.0 * a2 * a2 * std::pow(x, -8) / 8.0 - a2 * a2 * a2 * std::pow(x, -9) / 9.0);
  return 0.5 * (2.0 / std::numbers::pi) * normSquared() * std::pow(384.0 * kAlpha, 2) * integral;
}

double formFactor(double q) {
  if (q == 0.0) return kOccupation;
  const std::complex<double> denominator = std::pow(std::complex<double>(2.0 * kAlpha, -q), 8);
  return kOccupation * normSquared() * (5040.0 / denominator).imag() / q;
}

TEST(FShells, OneTermAgainstItsClosedForms) {
  const WaveFunction wf = makeWaveFunction(kOccupation, {{43, kOccupation, {{43, 1.0, kAlpha}}}});
  const Properties moments = expectationsOf(wf);
  const OrbitalProperties& f = moments.orbitals[0];
  EXPECT_EQ(f.l, 3);
  for (int k = kMinRPower; k <= kMaxRPower; ++k) {
    SCOPED_TRACE("<r^" + std::to_string(k) + ">");
    EXPECT_TRUE(relativelyNear(meanRPower(f.meanRPower, k), meanR(k), 1e-13));
  }
  EXPECT_TRUE(relativelyNear(meanPPower(f.meanPPower, 0), 1.0, 1e-13));
  EXPECT_TRUE(relativelyNear(meanPPower(f.meanPPower, 2), kAlpha * kAlpha, 1e-13));
  EXPECT_EQ(f.densityAtNucleus, 0.0);

  const std::vector<double> r = {0.05, 0.5, 1.0, 2.0, 4.0, 9.0};
  const Properties radial = densityOn(wf, r);
  for (std::size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE("r = " + std::to_string(r[i]));
    EXPECT_TRUE(relativelyNear(radial.density.density[i], density(r[i]), 1e-13));
  }

  const std::vector<double> p = {0.01, 0.3, 1.0, 1.7, 3.0, 10.0, 60.0};
  const Properties momentum = momentumOn(wf, p);
  const Properties profile = comptonOn(wf, p);
  for (std::size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE("p = " + std::to_string(p[i]));
    EXPECT_TRUE(relativelyNear(momentum.orbitals[0].momentum[i], chi(p[i]), 1e-13));
    EXPECT_TRUE(relativelyNear(momentum.momentum.density[i],
                               kOccupation * chi(p[i]) * chi(p[i]) / kFourPi, 1e-13));
    EXPECT_TRUE(relativelyNear(profile.orbitals[0].compton[i], compton(p[i]), 1e-12));
  }
  EXPECT_TRUE(relativelyNear(comptonOn(wf, {0.0}).orbitals[0].compton[0], compton(0.0), 1e-13));

  const std::vector<double> q = {0.0, 0.1, 1.0, 3.0, 8.0, 20.0};
  const Properties scattering = formFactorOn(wf, q);
  for (std::size_t i = 0; i < q.size(); ++i) {
    SCOPED_TRACE("q = " + std::to_string(q[i]));
    EXPECT_TRUE(relativelyNear(scattering.formFactor.total[i], formFactor(q[i]), 1e-12));
  }
}

// Cerium as published (58 electrons, 4f1 5d1 6s2; a copy of the shared sample).
WaveFunction cerium() {
  for (const WaveFunction& wf :
       readLibraryEntries(sourcePath("tests/numerics/data/tables-sample.src"))) {
    if (wf.Z == 58) return wf;
  }
  ADD_FAILURE() << "no cerium in the sample";
  return {};
}

TEST(FShells, CeriumKeepsEveryIdentity) {
  const WaveFunction wf = cerium();
  ASSERT_EQ(wf.nei, 58);
  int f = -1;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    if (wf.tables[i].nl == 43) f = i;
  }
  ASSERT_GE(f, 0) << "no 4f orbital";
  const auto evaluation = evaluationOf(wf);
  const double norms = occupiedNorm(wf, *evaluation);
  // The published functions are normalised to their seven digits.
  EXPECT_TRUE(relativelyNear(norms, 58.0, 1e-6));

  const auto rho = [&](double r) { return densityOn(wf, {r}).density.density[0]; };
  EXPECT_TRUE(relativelyNear(
      integrateToInfinity([&](double r) { return kFourPi * r * r * rho(r); }), norms, 1e-10));
  EXPECT_TRUE(relativelyNear(formFactorOn(wf, {0.0}).formFactor.total[0], norms, 1e-12));

  // The 4f orbital's own momentum function carries its norm, its <p^2> is
  // twice its kinetic energy, and J_4f(0) is half its <p^-1>.
  const auto chi4f = [&](double p) { return momentumOn(wf, {p}).orbitals[f].momentum[0]; };
  const auto moment = [&](double p, int k) {
    const double c = chi4f(p);
    return c == 0.0 ? 0.0 : std::pow(p, k + 2) * c * c;
  };
  const RadialMoments& report = evaluation->moments[f];
  EXPECT_TRUE(relativelyNear(integrateToInfinity([&](double p) { return moment(p, 0); }),
                             report.norm, 1e-10));
  EXPECT_TRUE(relativelyNear(integrateToInfinity([&](double p) { return moment(p, 2); }),
                             2.0 * report.kinetic, 1e-10));
  const double inverse = integrateToInfinity([&](double p) { return moment(p, -1); });
  EXPECT_TRUE(relativelyNear(comptonOn(wf, {0.0}).orbitals[f].compton[0], inverse / 2.0, 1e-10));

  // The totals: <p^2> = 2T of the report, and J(0) = <p^-1> / 2.
  const Properties moments = expectationsOf(wf);
  EXPECT_TRUE(relativelyNear(meanPPower(moments.meanPPower, 2),
                             2.0 * evaluation->energy.kineticEnergy, 1e-10));
  EXPECT_TRUE(relativelyNear(comptonOn(wf, {0.0}).momentum.compton[0],
                             meanPPower(moments.meanPPower, -1) / 2.0, 1e-12));
  // The 4f lies inside the 5s and 5p: its <r> is below theirs.
  EXPECT_LT(meanRPower(moments.orbitals[f].meanRPower, 1),
            meanRPower(moments.orbitals[f + 1].meanRPower, 1));
}

}  // namespace
}  // namespace stotab::test
