#include "properties/gauss_legendre.h"

#include <cmath>
#include <numbers>

namespace stotab::properties {

namespace {

// P_n(x) and P_n'(x) by the three-term recurrence (n >= 1, |x| < 1).
void legendre(int n, double x, double& value, double& derivative) {
  double previous = 1.0, current = x;
  for (int k = 2; k <= n; ++k) {
    const double next = ((2.0 * k - 1.0) * x * current - (k - 1.0) * previous) / k;
    previous = current;
    current = next;
  }
  value = current;
  derivative = n * (x * current - previous) / (x * x - 1.0);
}

}  // namespace

GaussRule gaussLegendre(int points) {
  GaussRule rule;
  rule.nodes.resize(points);
  rule.weights.resize(points);
  // Newton's method from the usual first guesses, the largest root first; the
  // rule is symmetric, so each root gives its mirror image too.
  for (int i = 0; i < (points + 1) / 2; ++i) {
    double x = std::cos(std::numbers::pi * (i + 0.75) / (points + 0.5));
    double value = 0.0, derivative = 1.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      legendre(points, x, value, derivative);
      const double step = value / derivative;
      x -= step;
      if (std::fabs(step) <= 1e-16) break;
    }
    legendre(points, x, value, derivative);
    const double weight = 2.0 / ((1.0 - x * x) * derivative * derivative);
    rule.nodes[points - 1 - i] = x;
    rule.nodes[i] = -x;
    rule.weights[points - 1 - i] = weight;
    rule.weights[i] = weight;
  }
  return rule;
}

}  // namespace stotab::properties
