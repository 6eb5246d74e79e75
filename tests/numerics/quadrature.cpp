/*
 * Approximates integrals by sampling, so that a closed form can be checked against a value found
 * another way. The constructor finds nodes and weights once, and integrate maps them onto any
 * interval. The double integral calls it panel by panel and keeps running sums over whole panels,
 * so each outer node needs only two short inner integrals.
 */
#include "quadrature.h"

#include <cmath>
#include <numbers>

namespace stotab::test {

GaussLegendre::GaussLegendre(int points) : nodes(points), weights(points) {
  // Newton's method on the Legendre polynomial from the Chebyshev guess.
  for (int i = 0; i < points; ++i) {
    // The guesses run from near +1 down to near -1, so the nodes are stored in descending order.
    // With two points the first guess is cos(0.3 pi) = 0.588, close to the root 0.577.
    double x = std::cos(std::numbers::pi * (i + 0.75) / (points + 0.5));
    double derivative = 0.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1.0, p1 = x;
      for (int n = 2; n <= points; ++n) {
        const double p2 = ((2.0 * n - 1.0) * x * p1 - (n - 1.0) * p0) / n;
        p0 = p1;
        p1 = p2;
      }
      // After the recurrence p1 is P_n(x) and p0 is P_(n-1)(x); the derivative follows from these
      // two alone.
      derivative = points * (x * p1 - p0) / (x * x - 1.0);
      const double step = p1 / derivative;
      x -= step;
      if (std::fabs(step) < 1e-16) break;
    }
    nodes[i] = x;
    weights[i] = 2.0 / ((1.0 - x * x) * derivative * derivative);
  }
}

double GaussLegendre::integrate(const std::function<double(double)>& f, double a, double b) const {
  const double half = 0.5 * (b - a);
  const double mid = 0.5 * (b + a);
  double sum = 0.0;
  for (std::size_t i = 0; i < nodes.size(); ++i) sum += weights[i] * f(mid + half * nodes[i]);
  return half * sum;
}

double GaussLegendre::integrateSplit(const std::function<double(double)>& f, double length, int panels) const {
  const double width = length / panels;
  double sum = 0.0;
  for (int p = 0; p < panels; ++p) sum += integrate(f, p * width, (p + 1) * width);
  return sum;
}

double quadratureSlaterRadial(std::int32_t k, std::int32_t m1, double A1, std::int32_t m2, double A2) {
  const GaussLegendre rule(20);
  // At this length the slower exponential has fallen to e^-60, so the tail cut off is negligible.
  // Both exponents must be positive.
  const double length = 60.0 / std::min(A1, A2);
  const int panels = 120;
  const double width = length / panels;
  auto rho1 = [&](double r) { return std::pow(r, m1 + 2) * std::exp(-A1 * r); };
  // Inside r1 the second density is weighted by r2^k, outside by r2^-(k+1).
  auto inner = [&](double r) { return std::pow(r, m2 + 2 + k) * std::exp(-A2 * r); };
  auto outer = [&](double r) { return std::pow(r, m2 + 1 - k) * std::exp(-A2 * r); };
  // Whole-panel integrals: prefix sums of the inner weight, suffix sums of the outer one.
  std::vector<double> before(panels + 1, 0.0), after(panels + 1, 0.0);
  for (int p = 0; p < panels; ++p) before[p + 1] = before[p] + rule.integrate(inner, p * width, (p + 1) * width);
  // after[0] is left at 0 because the sum below reads only after[p + 1].
  for (int p = panels - 1; p >= 1; --p) after[p] = after[p + 1] + rule.integrate(outer, p * width, (p + 1) * width);
  double total = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double a = p * width;
    const double b = a + width;
    total += rule.integrate(
        [&](double r1) {
          // The integrand has a kink at r2 = r1, so the panel holding r1 is split there and each
          // part stays smooth.
          const double in = before[p] + rule.integrate(inner, a, r1);
          const double out = rule.integrate(outer, r1, b) + after[p + 1];
          return rho1(r1) * (in / std::pow(r1, k + 1) + out * std::pow(r1, k));
        },
        a, b);
  }
  return total;
}

}  // namespace stotab::test
