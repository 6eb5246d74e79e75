// Every closed form of one orbital against Boost.Math quadrature of the
// orbital written out term by term: radial functions and their derivatives,
// <r^k>, <p^k>, the momentum-space orbital, the Compton profile and the form
// factor, for s to g orbitals with exponents from 0.02 to 3000.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/special_functions/bessel.hpp>
#include <cmath>
#include <numbers>

#include "numerics/factorial_power.h"
#include "numerics/silent_diagnostics.h"
#include "properties_fixture.h"

namespace stotab::test {
namespace {

// R(r) = sum_j C_j N_j r^(n_j - 1) e^(-alpha_j r), and the sum of the terms'
// magnitudes, the scale for comparing values near a node.
struct Radial {
  double value = 0.0;
  double scale = 0.0;
};
// For r = 0 only terms with n = 1 contribute, since std::pow(0, 0) is 1 and higher powers are 0.
// The norm factors come from stoNormFactor, so these tests share that one piece with the library
// instead of checking it independently.
Radial radialOf(const WfTable& table, double r) {
  SilentDiagnostics silent;
  Radial result;
  for (int t = 0; t < table.nterms; ++t) {
    const StoTerm& term = table.terms[t];
    const int n = principalOf(term.nl);
    // Quadrature to infinity can ask for a huge r, where the power overflows to infinity; times an
    // exponential that has underflowed to 0 it would give NaN and spoil the whole sum.
    if (std::exp(-term.alpha * r) == 0.0) continue;
    const double value = term.C * stoNormFactor(n, term.alpha, silent) * std::pow(r, n - 1) * std::exp(-term.alpha * r);
    result.value += value;
    result.scale += std::fabs(value);
  }
  return result;
}

// A rule for integrals over r of R(r) times an oscillation of frequency up
// to `frequency`: fine panels near the nucleus for the tightest terms, then
// panels no wider than a third of a period out to `reach`.
QuadratureRule radialRule(double reach, double frequency) {
  QuadratureRule rule = gaussPanels(0.0, 1e-4, 2);
  rule += gaussPanels(1e-4, 1.0, 200, true);
  // The panels are at most 2 / max(frequency, 1) wide, just under a third of a period, 2.09 /
  // frequency. With reach = 71.4 and frequency 7 that makes ceil(246.5) = 247 panels. At frequency
  // 0 the lower bound of 1 still keeps them to 2 bohr. The reach must exceed 1, or the count is
  // not positive.
  rule += gaussPanels(1.0, reach, static_cast<int>(std::ceil(0.5 * (reach - 1.0) * std::max(frequency, 1.0))));
  return rule;
}

// Where R^2 r^2 has fallen below 1e-40 of its size: 50 / alpha_min.
double reach(const WfTable& table) {
  // The table needs at least one term. The most diffuse term decides: at 50 / alpha its square
  // carries e^(-100), about 4e-44, before the powers of r. The g orbital below, with a smallest
  // exponent of 0.7, is followed to about 71 bohr.
  double smallest = table.terms[0].alpha;
  for (int t = 1; t < table.nterms; ++t) smallest = std::min(smallest, table.terms[t].alpha);
  return 50.0 / smallest;
}

struct Case {
  std::string name;
  WaveFunction wf;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (NamedWaveFunction& f : regularFunctions()) {
    // The names must match the fixture's exactly; a renamed function would drop out of these tests
    // without any failure.
    if (f.name == "open shells" || f.name == "unequal exponents" || f.name == "Ar") all.push_back({f.name, f.wf});
  }
  // The coefficients need not give a norm of 1, because each check compares two results for the
  // same function.
  all.push_back({"g orbital", makeWaveFunction(5, {{54, 2, {{54, 0.8, 3.1}, {64, 0.3, 1.2}, {74, -0.2, 0.7}}}})});
  return all;
}

// The absolute values of a list.
std::vector<double> magnitudes(std::vector<double> values) {
  for (double& v : values) v = std::fabs(v);
  return values;
}

// Each derivative integrates back to the change of what it derives, over
// intervals from inside the tightest term (alpha = 3000) to the valence; the
// tolerance is relative to the integral of the derivative's magnitude.
TEST(ClosedForms, RadialFunctionsAndDerivatives) {
  const std::vector<double> points = {0.0, 0.0002, 0.003, 0.1, 0.7, 2.5, 9.0};
  for (const Case& c : cases()) {
    const Properties props = densityOn(c.wf, points);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      const double a = points[k], b = points[k + 1];
      const QuadratureRule rule = gaussPanels(a, b, 40, a > 0.0);
      // Evaluated at the rule's own points, so that entry j of each derivative list belongs to
      // point j of the rule, as the weighted sum needs.
      const Properties inside = densityOn(c.wf, rule.points);
      for (int i = 0; i < orbitalCount(c.wf); ++i) {
        SCOPED_TRACE(c.name + ", orbital " + std::to_string(i) + " from " + std::to_string(a));
        const OrbitalProperties& o = props.orbitals[i];
        const Radial direct = radialOf(c.wf.tables[i], a);
        // This pins the value itself at the lower end of each interval. A constant offset in R
        // would cancel in the differences below. The last point, 9.0, is reached only through
        // those differences.
        EXPECT_NEAR(o.radial[k], direct.value, 1e-13 * direct.scale);
        const auto& dR = inside.orbitals[i].radialDerivative;
        const auto& d2R = inside.orbitals[i].radialSecondDerivative;
        // Where the derivative changes sign its integral can nearly cancel, so a tolerance
        // relative to the change itself would be too strict.
        EXPECT_NEAR(o.radial[k + 1] - o.radial[k], rule.sum(dR), 1e-12 * rule.sum(magnitudes(dR)));
        EXPECT_NEAR(o.radialDerivative[k + 1] - o.radialDerivative[k], rule.sum(d2R),
                    1e-12 * rule.sum(magnitudes(d2R)));
      }
    }
  }
}

TEST(ClosedForms, DensityDerivativesAndLaplacian) {
  const std::vector<double> points = {0.0, 0.05, 0.4, 1.5, 6.0};
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const DensityProfile d = densityOn(c.wf, points).density;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      const double a = points[k], b = points[k + 1];
      const QuadratureRule rule = gaussPanels(a, b, 40, a > 0.0);
      const DensityProfile inside = densityOn(c.wf, rule.points).density;
      EXPECT_NEAR(d.density[k + 1] - d.density[k], rule.sum(inside.densityDerivative),
                  1e-12 * rule.sum(magnitudes(inside.densityDerivative))) << "from " << a;
      EXPECT_NEAR(d.densityDerivative[k + 1] - d.densityDerivative[k], rule.sum(inside.densitySecondDerivative),
                  1e-12 * rule.sum(magnitudes(inside.densitySecondDerivative))) << "from " << a;
    }
    // Starts at 1 because the first point is the nucleus, where 2/r in the radial form of the
    // Laplacian, rho'' + 2 rho'/r, would divide by zero.
    for (std::size_t k = 1; k < points.size(); ++k) {
      const double r = points[k];
      EXPECT_TRUE(relativelyNear(d.laplacian[k], d.densitySecondDerivative[k] + 2.0 * d.densityDerivative[k] / r, 1e-12))
          << "r = " << r;
      EXPECT_TRUE(relativelyNear(d.radialDistribution[k], 4.0 * std::numbers::pi * r * r * d.density[k], 1e-15));
    }
  }
}

TEST(ClosedForms, RadialAndMomentumExpectationValues) {
  for (const Case& c : cases()) {
    const Properties props = expectationsOf(c.wf);
    for (int i = 0; i < orbitalCount(c.wf); ++i) {
      SCOPED_TRACE(c.name + ", orbital " + std::to_string(i));
      const WfTable& table = c.wf.tables[i];
      for (int k = kMinRPower; k <= kMaxRPower; ++k) {
        const double quadrature = integrateToInfinity([&](double r) {
          const double R = radialOf(table, r).value;
          // The square is tested, not R, because it underflows first: R = 1e-170 is not 0 but its
          // square is. At large r the power may be infinite, and 0 times infinity is NaN. The
          // extra 2 in the exponent is the volume element r^2.
          return R * R == 0.0 ? 0.0 : R * R * std::pow(r, k + 2);
        });
        EXPECT_TRUE(relativelyNear(meanRPower(props.orbitals[i].meanRPower, k), quadrature, 1e-10)) << "k = " << k;
      }
      for (int k = kMinPPower; k <= kMaxPPower; ++k) {
        const double quadrature = integrateToInfinity([&](double p) {
          // The reference here uses the library's own momentum orbital, so it shows that the two
          // closed forms agree; the orbital itself is compared with R(r) in the Fourier-Bessel
          // test.
          const double chi = momentumOn(c.wf, {p}).orbitals[i].momentum[0];
          return chi * chi == 0.0 ? 0.0 : chi * chi * std::pow(p, k + 2);
        });
        EXPECT_TRUE(relativelyNear(meanPPower(props.orbitals[i].meanPPower, k), quadrature, 1e-10)) << "k = " << k;
      }
    }
  }
}

TEST(ClosedForms, MomentumOrbitalIsTheFourierBesselTransform) {
  for (const Case& c : cases()) {
    for (int i = 0; i < orbitalCount(c.wf); ++i) {
      SCOPED_TRACE(c.name + ", orbital " + std::to_string(i));
      const WfTable& table = c.wf.tables[i];
      const unsigned l = static_cast<unsigned>(angularOf(table.nl));
      const std::vector<double> ps = {0.0, 0.05, 0.6, 2.0, 7.0};
      const Properties props = momentumOn(c.wf, ps);
      const std::vector<double>& chi = props.orbitals[i].momentum;
      // The largest magnitude among the tested momenta sets an absolute tolerance. A relative one
      // would fail near a node, or at p = 0 for l > 0, where the transform vanishes.
      const double size = std::fabs(*std::max_element(chi.begin(), chi.end(),
                                                      [](double a, double b) { return std::fabs(a) < std::fabs(b); }));
      for (std::size_t k = 0; k < ps.size(); ++k) {
        const double p = ps[k];
        // Built anew for each p, as faster oscillation needs more panels. R enters only once here,
        // so the part cut off beyond the reach is of order e^(-50), about 2e-22.
        const QuadratureRule rule = radialRule(reach(table), p);
        std::vector<double> integrand;
        for (double r : rule.points) integrand.push_back(r * r * boost::math::sph_bessel(l, p * r) * radialOf(table, r).value);
        // The factor sqrt(2/pi) makes the transform keep the norm: the integral of chi^2 p^2
        // equals that of R^2 r^2.
        const double transform = std::sqrt(2.0 / std::numbers::pi) * rule.sum(integrand);
        EXPECT_NEAR(chi[k], transform, 1e-11 * size) << "p = " << p;
      }
    }
  }
}

TEST(ClosedForms, ComptonProfileIsTheTailIntegralOfTheMomentumDensity) {
  for (const Case& c : cases()) {
    const std::vector<double> qs = {0.0, 0.3, 2.0, 11.0, 300.0, 5000.0};
    const Properties props = comptonOn(c.wf, qs);
    for (int i = 0; i < orbitalCount(c.wf); ++i) {
      SCOPED_TRACE(c.name + ", orbital " + std::to_string(i));
      for (std::size_t k = 0; k < qs.size(); ++k) {
        boost::math::quadrature::exp_sinh<double> tail;
        const double J = 0.5 * tail.integrate([&](double p) {
          const double chi = momentumOn(c.wf, {p}).orbitals[i].momentum[0];
          return chi == 0.0 ? 0.0 : p * chi * chi;
        }, qs[k], std::numeric_limits<double>::infinity(), 1e-15);
        // The integrand is not negative, so nothing cancels and a relative comparison holds even
        // far out in the tail, where the profile is tiny.
        EXPECT_TRUE(relativelyNear(props.orbitals[i].compton[k], J, 1e-10)) << "q = " << qs[k];
      }
    }
  }
}

TEST(ClosedForms, FormFactorIsTheBesselTransformOfTheDensity) {
  for (const Case& c : cases()) {
    const std::vector<double> qs = {0.0, 0.5, 3.0, 12.0};
    const Properties props = formFactorOn(c.wf, qs);
    for (int i = 0; i < orbitalCount(c.wf); ++i) {
      SCOPED_TRACE(c.name + ", orbital " + std::to_string(i));
      const WfTable& table = c.wf.tables[i];
      // At q = 0 the Bessel function is 1 and the form factor is the orbital's norm. It scales the
      // tolerance for larger q, where oscillation cancels most of the integral.
      const double size = props.orbitals[i].formFactor[0];
      for (std::size_t k = 0; k < qs.size(); ++k) {
        const double q = qs[k];
        const QuadratureRule rule = radialRule(reach(table), q);
        std::vector<double> integrand;
        for (double r : rule.points) {
          const double R = radialOf(table, r).value;
          integrand.push_back(r * r * R * R * boost::math::sph_bessel(0u, q * r));
        }
        const double transform = rule.sum(integrand);
        EXPECT_NEAR(props.orbitals[i].formFactor[k], transform, 1e-12 * size) << "q = " << q;
      }
    }
  }
}

}  // namespace
}  // namespace stotab::test
