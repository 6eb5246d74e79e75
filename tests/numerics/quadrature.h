#pragma once
// Numerical integration independent of the closed forms: composite
// Gauss-Legendre rules on [0, L], and the radial integral R^k of two pair
// densities as a two-dimensional quadrature.

#include <cstdint>
#include <functional>
#include <vector>

namespace stotab::test {

class GaussLegendre {
 public:
  explicit GaussLegendre(int points);
  // The integral of f over [a, b] with one rule.
  double integrate(const std::function<double(double)>& f, double a, double b) const;
  // The integral of f over [0, length] with `panels` equal panels.
  double integrateSplit(const std::function<double(double)>& f, double length, int panels) const;

  std::vector<double> nodes;    // on [-1, 1]
  std::vector<double> weights;
};

// The double integral over r1, r2 in (0, infinity) of
// r1^(m1+2) e^(-A1 r1) r2^(m2+2) e^(-A2 r2) r<^k / r>^(k+1).
double quadratureSlaterRadial(std::int32_t k, std::int32_t m1, double A1, std::int32_t m2, double A2);

}  // namespace stotab::test
