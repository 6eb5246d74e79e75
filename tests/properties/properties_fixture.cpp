/*
 * Supplies the property tests with wave functions, one-call access to a single group of
 * properties, and numerical integration to check them against. The wave functions come from the
 * demo library and from built samples; the per-group helpers all go through one function that
 * switches every other group off before computeProperties runs. The report's evaluation is
 * obtained separately, so a test can set it against the properties of the same wave function.
 * Integrals are done either adaptively over a half-line or with a fixed rule, whose points are
 * evaluated first and whose weighted sum is taken afterwards. The helpers share no state.
 */
#include "properties_fixture.h"

#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <cmath>
#include <limits>
#include <map>

#include "library_entries.h"
#include "support/test_support.h"

namespace stotab::test {

namespace {

// evaluateWaveFunction takes a diagnostics object; this one drops both messages, so a test sees
// trouble only in the values themselves.
class QuietDiagnostics final : public NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t) override {}
  void negativeFactorials(std::int32_t, std::int64_t) override {}
};

// The properties of one group only, on the given points of its grid.
Properties only(const WaveFunction& wf, bool PropertyRequest::*group, GridPoints PropertyRequest::*grid,
                std::vector<double> points,
                ScatteringVariable variable = ScatteringVariable::kSinThetaOverLambda) {
  PropertyRequest request;
  // All five flags are cleared before the chosen one is set; in the other order the clearing would
  // wipe it out. The two pointers to members let one function serve every group: the first picks
  // the flag, the second the grid that receives the points.
  request.expectations = request.density = request.momentum = request.compton = request.formFactor = false;
  request.*group = true;
  request.*grid = std::move(points);
  request.scatteringVariable = variable;
  return computeProperties(wf, request);
}

}  // namespace

std::vector<NamedWaveFunction> demoAtoms() {
  const std::map<int, std::string> symbols = {{2, "He"},  {3, "Li"},  {4, "Be"},  {6, "C"},
                                              {10, "Ne"}, {18, "Ar"}, {24, "Cr"}, {41, "Nb"}};
  std::vector<NamedWaveFunction> atoms;
  for (const WaveFunction& wf : readLibraryEntries(sourcePath("tests/numerics/data/rhf-demo.src"))) {
    // map::at throws for an atomic number that is not listed, so a new atom in the demo file needs
    // its symbol added above.
    atoms.push_back({symbols.at(wf.Z), wf});
  }
  return atoms;
}

std::vector<NamedWaveFunction> regularFunctions() {
  std::vector<NamedWaveFunction> functions = demoAtoms();
  for (NamedWaveFunction& sample : sampleWaveFunctions()) {
    // The sample is chosen by its name alone; under another name it would drop out of the list
    // without any failure.
    if (sample.name == "open shells") functions.push_back(sample);
  }
  // In this and the next function nl is 10 n + l, so 153 means n = 15 and l = 3. Terms of one
  // orbital share its l, and each n is at least l + 1, as regular terms need.
  functions.push_back({"medium", mediumWaveFunction()});
  // Exponents five orders of magnitude apart, large n, coefficients far from normalised.
  functions.push_back({"unequal exponents", makeWaveFunction(12, {
      {10, 2, {{10, 3.0, 3000.0}, {10, -0.4, 0.03}, {30, 0.2, 0.5}}},
      {21, 6, {{21, 1.3, 80.0}, {21, 0.6, 0.02}, {61, -0.1, 1.5}}},
      {43, 4, {{43, 0.7, 9.0}, {93, 0.4, 2.0}, {153, 0.01, 4.5}}}})});
  return functions;
}

std::unique_ptr<Evaluation> evaluationOf(const WaveFunction& wf) {
  auto evaluation = std::make_unique<Evaluation>();
  QuietDiagnostics quiet;
  evaluateWaveFunction(wf, *evaluation, quiet);
  return evaluation;
}

double occupiedNorm(const WaveFunction& wf, const Evaluation& evaluation) {
  double sum = 0.0;
  // Table i and moment i must belong to the same orbital, so the evaluation has to be that of this
  // very wave function. With no orbitals the sum is 0.
  for (int i = 0; i < orbitalCount(wf); ++i) sum += wf.tables[i].occupation * evaluation.moments[i].norm;
  return sum;
}

Properties densityOn(const WaveFunction& wf, std::vector<double> r) {
  return only(wf, &PropertyRequest::density, &PropertyRequest::rGrid, std::move(r));
}

Properties momentumOn(const WaveFunction& wf, std::vector<double> p) {
  return only(wf, &PropertyRequest::momentum, &PropertyRequest::pGrid, std::move(p));
}

Properties comptonOn(const WaveFunction& wf, std::vector<double> q) {
  // The Compton profile is tabulated on the momentum grid, so q goes into pGrid and the values
  // come back in momentum.compton.
  return only(wf, &PropertyRequest::compton, &PropertyRequest::pGrid, std::move(q));
}

Properties formFactorOn(const WaveFunction& wf, std::vector<double> q) {
  // The scattering grid is sGrid for either variable; kMomentumTransfer makes its points q in
  // inverse bohr instead of the default sin(theta)/lambda.
  return only(wf, &PropertyRequest::formFactor, &PropertyRequest::sGrid, std::move(q),
              ScatteringVariable::kMomentumTransfer);
}

Properties expectationsOf(const WaveFunction& wf) {
  // Expectation values need no points, so the grid is empty; rGrid is named only because the
  // helper requires one.
  return only(wf, &PropertyRequest::expectations, &PropertyRequest::rGrid, {});
}

double integrateToInfinity(const std::function<double(double)>& f) {
  boost::math::quadrature::exp_sinh<double> integrator;
  // The exp-sinh substitution samples f at extremely small and extremely large arguments, so f
  // must stay finite there and fall to 0 far out.
  return integrator.integrate(f, 0.0, std::numeric_limits<double>::infinity(), 1e-15);
}

QuadratureRule gaussPanels(double a, double b, int panels, bool geometric) {
  using Rule = boost::math::quadrature::gauss<double, 20>;
  QuadratureRule rule;
  const auto edge = [&](int k) {
    // For a = 1, b = 100 and two panels the geometric edges are 1, 10, 100 and the equal ones 1,
    // 50.5, 100. The geometric form divides by a and takes a power of b / a, so both ends must be
    // positive.
    return geometric ? a * std::pow(b / a, static_cast<double>(k) / panels) : a + (b - a) * k / panels;
  };
  for (int k = 0; k < panels; ++k) {
    const double from = edge(k), to = edge(k + 1);
    // The rule is defined on [-1, 1]; x maps to middle + half * x, and the weights shrink by the
    // same factor half.
    const double half = 0.5 * (to - from), middle = 0.5 * (to + from);
    // Boost keeps the non-negative abscissae; each but 0 stands for a pair.
    for (std::size_t i = 0; i < Rule::abscissa().size(); ++i) {
      const double x = Rule::abscissa()[i], w = Rule::weights()[i];
      rule.points.push_back(middle + half * x);
      rule.weights.push_back(half * w);
      // The 20-point rule has no abscissa at 0, so its ten stored values give 20 points a panel.
      // The test matters for a rule of odd order, whose middle point would otherwise count twice.
      // Points come out in pairs, not in ascending order.
      if (x != 0.0) {
        rule.points.push_back(middle - half * x);
        rule.weights.push_back(half * w);
      }
    }
  }
  return rule;
}

QuadratureRule& QuadratureRule::operator+=(const QuadratureRule& other) {
  // Appending joins the rules of separate intervals into one; where intervals overlap, the common
  // part counts twice.
  points.insert(points.end(), other.points.begin(), other.points.end());
  weights.insert(weights.end(), other.weights.begin(), other.weights.end());
  return *this;
}

double QuadratureRule::sum(const std::vector<double>& values) const {
  double total = 0.0;
  // The values must stand in the order of points, since only the position links a value to its
  // weight.
  for (std::size_t i = 0; i < values.size(); ++i) total += weights[i] * values[i];
  return total;
}

::testing::AssertionResult relativelyNear(double actual, double expected, double tolerance) {
  const double difference = std::fabs(actual - expected);
  // Multiplying by |expected| instead of dividing keeps the test defined at expected = 0, where
  // only an exact 0 passes. A NaN on either side makes the comparison false and so fails.
  if (difference <= tolerance * std::fabs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " differs from " << expected << " by "
                                       << difference / std::fabs(expected) << " relative (tolerance "
                                       << tolerance << ")";
}

}  // namespace stotab::test
