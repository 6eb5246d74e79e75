#pragma once
// Shared by the property tests: the demo atoms, the report's evaluation of a
// wave function, properties at single points, and Boost.Math quadrature as
// the check that knows nothing of the closed forms.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "properties/properties.h"
#include "sample_wave_functions.h"

namespace stotab::test {

// He, Li, Be, C, Ne, Ar, Cr, Nb from tests/numerics/data/rhf-demo.src.
std::vector<NamedWaveFunction> demoAtoms();

// The demo atoms and the sample functions whose terms are all regular
// (n >= l + 1, positive exponents), however irregular their coefficients.
std::vector<NamedWaveFunction> regularFunctions();

std::unique_ptr<Evaluation> evaluationOf(const WaveFunction& wf);

// sum_i q_i norm_i as the report's moments give it.
double occupiedNorm(const WaveFunction& wf, const Evaluation& evaluation);

// Only the asked-for group, on the given points.
Properties densityOn(const WaveFunction& wf, std::vector<double> r);
Properties momentumOn(const WaveFunction& wf, std::vector<double> p);
Properties comptonOn(const WaveFunction& wf, std::vector<double> q);
Properties formFactorOn(const WaveFunction& wf, std::vector<double> q);  // q in inverse bohr
Properties expectationsOf(const WaveFunction& wf);

// The integral of f over (0, infinity), adaptively, to about 1e-14 relative.
double integrateToInfinity(const std::function<double(double)>& f);

// Boost's 20-point Gauss-Legendre rule on `panels` panels of [a, b], equal
// ones or, for a > 0, in geometric progression: the points to evaluate at all
// at once and their weights.
struct QuadratureRule {
  std::vector<double> points;
  std::vector<double> weights;
  double sum(const std::vector<double>& values) const;
  QuadratureRule& operator+=(const QuadratureRule& other);
};
QuadratureRule gaussPanels(double a, double b, int panels, bool geometric = false);

// |actual - expected| <= tolerance * |expected|, with a message naming `what`.
::testing::AssertionResult relativelyNear(double actual, double expected, double tolerance);

}  // namespace stotab::test
