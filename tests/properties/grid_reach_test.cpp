// The fraction of the electrons beyond a radius or a momentum, against
// Boost's incomplete gamma function and Boost.Math quadrature, and the
// default grid ends chosen from it.

#include <gtest/gtest.h>

#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "library_entries.h"
#include "properties_fixture.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

constexpr double kFourPi = 4.0 * std::numbers::pi;

// The integral of f over (from, infinity).
double integrateBeyond(const std::function<double(double)>& f, double from) {
  boost::math::quadrature::exp_sinh<double> integrator;
  return integrator.integrate([&](double t) { return f(from + t); }, 0.0,
                              std::numeric_limits<double>::infinity(), 1e-15);
}

std::vector<NamedWaveFunction> publishedFunctions() {
  std::vector<NamedWaveFunction> all = demoAtoms();
  for (const WaveFunction& wf :
       readLibraryEntries(sourcePath("tests/numerics/data/tables-sample.src"))) {
    all.push_back({"Z " + std::to_string(wf.Z) + ", nei " + std::to_string(wf.nei), wf});
  }
  return all;
}

// One normalised term r^(n-1) e^(-alpha r): r^2 R^2 = r^(2n) e^(-2 alpha r)
// normalised, so the fraction beyond R is Q(2n + 1, 2 alpha R), Boost's
// regularised upper incomplete gamma function; below and above the point
// (2 alpha R = 700) where e^(-2 alpha R) leaves the doubles' range.
TEST(GridReach, OneTermBeyondARadiusIsTheIncompleteGammaFunction) {
  const struct {
    int n;
    double alpha, radius;
  } cases[] = {
      {1, 1.0, 0.0},    {1, 1.0, 0.5},      {1, 1.0, 5.0},     {1, 1.0, 14.0},
      {2, 0.7, 30.0},   {4, 3.0, 2.0},      {7, 0.25, 160.0},  {20, 2.0, 200.0},
      {20, 2.0, 160.0}, {50, 2000.0, 0.03}, {50, 2000.0, 0.2}, {3, 1.0, 500.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + ", alpha " + std::to_string(c.alpha) + ", R " +
                 std::to_string(c.radius));
    const std::int32_t nl = 10 * c.n;
    const WaveFunction wf = makeWaveFunction(2, {{nl, 2, {{nl, 1.0, c.alpha}}}});
    const double expected = boost::math::gamma_q(2.0 * c.n + 1.0, 2.0 * c.alpha * c.radius);
    EXPECT_TRUE(relativelyNear(fractionBeyondRadius(wf, c.radius), expected, 1e-12));
  }
}

// Published atoms: the closed form against quadrature of 4 pi r^2 rho.
TEST(GridReach, BeyondARadiusAgreesWithQuadrature) {
  for (const auto& [name, atom] : demoAtoms()) {
    if (name != "Ar" && name != "Nb") continue;
    SCOPED_TRACE(name);
    const WaveFunction& wf = atom;  // a lambda may not capture a structured binding (clang++ 14)
    const auto evaluation = evaluationOf(wf);
    const double electrons = occupiedNorm(wf, *evaluation);
    for (double radius : {1.0, 4.0, 12.0}) {
      const double beyond = integrateBeyond(
          [&](double r) { return kFourPi * r * r * densityOn(wf, {r}).density.density[0]; },
          radius);
      EXPECT_TRUE(relativelyNear(fractionBeyondRadius(wf, radius), beyond / electrons, 1e-9))
          << "R = " << radius;
    }
  }
}

// A normalised 1s: chi^2 = 32 alpha^5 / (pi (alpha^2 + p^2)^4), and the
// published atoms, each against quadrature of p^2 chi^2 and of 4 pi p^2 n(p).
TEST(GridReach, BeyondAMomentumAgreesWithQuadrature) {
  const double alpha = 1.7;
  const WaveFunction hydrogenLike = makeWaveFunction(1, {{10, 1, {{10, 1.0, alpha}}}});
  for (double momentum : {0.0, 1.0, 10.0, 300.0}) {
    const double beyond = integrateBeyond(
        [&](double p) {
          return p * p * 32.0 * std::pow(alpha, 5) /
                 (std::numbers::pi * std::pow(alpha * alpha + p * p, 4));
        },
        momentum);
    EXPECT_TRUE(relativelyNear(fractionBeyondMomentum(hydrogenLike, momentum), beyond, 1e-12))
        << "P = " << momentum;
  }
  for (const auto& [name, atom] : demoAtoms()) {
    if (name != "Ar") continue;
    const WaveFunction& wf = atom;
    const auto evaluation = evaluationOf(wf);
    const double electrons = occupiedNorm(wf, *evaluation);
    for (double momentum : {2.0, 20.0, 100.0}) {
      const double beyond = integrateBeyond(
          [&](double p) { return kFourPi * p * p * momentumOn(wf, {p}).momentum.density[0]; },
          momentum);
      EXPECT_TRUE(relativelyNear(fractionBeyondMomentum(wf, momentum), beyond / electrons, 1e-9))
          << "P = " << momentum;
    }
  }
}

// The next smaller value of two significant digits: 24 -> 23, 10 -> 9.9.
double previousEnd(double end) {
  const double decade = std::pow(10.0, std::floor(std::log10(end) + 1e-12));
  const double mantissa = std::round(end / decade * 10.0);
  return mantissa == 10.0 ? 9.9 * decade / 10.0 : (mantissa - 1.0) * decade / 10.0;
}

// Every published atom and ion: at most 1e-10 of the electrons beyond each
// default end, more than that beyond the value of two digits just below it.
// Hydrogen-like 1s of exponent 1: Q(3, 2R) <= 1e-10 from R = 14.71, so 15.
TEST(GridReach, DefaultEndsHoldAllButATenBillionth) {
  const WaveFunction hydrogen = makeWaveFunction(1, {{10, 1, {{10, 1.0, 1.0}}}});
  EXPECT_EQ(defaultRadialGrid(hydrogen).to, 15.0);
  EXPECT_GT(boost::math::gamma_q(3.0, 2.0 * 14.0), 1e-10);
  EXPECT_LE(boost::math::gamma_q(3.0, 2.0 * 15.0), 1e-10);

  for (const auto& [name, wf] : publishedFunctions()) {
    SCOPED_TRACE(name);
    const GridRange r = defaultRadialGrid(wf), p = defaultMomentumGrid(wf);
    EXPECT_EQ(r.from, kDefaultRadialGrid.from);
    EXPECT_EQ(p.from, kDefaultMomentumGrid.from);
    EXPECT_EQ(r.points, kDefaultRadialGrid.points);
    EXPECT_LE(fractionBeyondRadius(wf, r.to), kGridTailFraction) << r.to;
    EXPECT_GT(fractionBeyondRadius(wf, previousEnd(r.to)), kGridTailFraction) << r.to;
    EXPECT_LE(fractionBeyondMomentum(wf, p.to), kGridTailFraction) << p.to;
    EXPECT_GT(fractionBeyondMomentum(wf, previousEnd(p.to)), kGridTailFraction) << p.to;
  }
}

// Data that give no fraction keep the fixed ends; the properties carry the
// fraction beyond their grids' ends when asked.
TEST(GridReach, FixedEndsWithoutAFractionAndTheFractionsOfARequest) {
  const WaveFunction broken = makeWaveFunction(1, {{10, 1, {{10, 1.0, -1.0}}}});
  EXPECT_TRUE(std::isnan(fractionBeyondRadius(broken, 1.0)));
  EXPECT_EQ(defaultRadialGrid(broken).to, kDefaultRadialGrid.to);
  EXPECT_EQ(defaultMomentumGrid(broken).to, kDefaultMomentumGrid.to);
  EXPECT_EQ(fractionBeyondRadius(makeWaveFunction(1, {}), 1.0), 0.0);

  const WaveFunction hydrogen = makeWaveFunction(1, {{10, 1, {{10, 1.0, 1.0}}}});
  PropertyRequest request;
  request.rGrid = {0.5, 2.0, 1.0};
  request.pGrid = {0.1, -3.0};
  request.sGrid = {0.0};
  EXPECT_FALSE(computeProperties(hydrogen, request).fractionBeyondR);
  request.beyondGrids = true;
  const Properties props = computeProperties(hydrogen, request);
  ASSERT_TRUE(props.fractionBeyondR && props.fractionBeyondP);
  EXPECT_EQ(*props.fractionBeyondR, fractionBeyondRadius(hydrogen, 2.0));
  EXPECT_EQ(*props.fractionBeyondP, fractionBeyondMomentum(hydrogen, 3.0));
  // Q(3, 4) = e^-4 (1 + 4 + 8).
  EXPECT_TRUE(relativelyNear(*props.fractionBeyondR, 13.0 * std::exp(-4.0), 1e-14));
}

}  // namespace
}  // namespace stotab::test
