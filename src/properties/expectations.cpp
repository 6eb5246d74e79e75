#include "properties/expectations.h"

#include <array>
#include <limits>

namespace stotab::properties {

namespace {

// An operator applied to r^(n-1) e^(-alpha r) gives sum_i coefficient_i
// r^(n-1+shift_i) e^(-alpha r).
struct Part {
  double coefficient;
  int shift;
};
struct Image {
  std::array<Part, 3> parts;
  int count;
};

Image identity(const Term&, double) { return {{{{1.0, 0}}}, 1}; }

Image derivative(const Term& t, double) {
  return {{{{static_cast<double>(t.n) - 1.0, -1}, {-t.alpha, 0}}}, 2};
}

// d^2/dr^2 + (2/r) d/dr - l(l+1)/r^2.
Image radialLaplacian(const Term& t, double ll1) {
  const double n = static_cast<double>(t.n);
  return {{{{n * (n - 1.0) - ll1, -2}, {-2.0 * t.alpha * n, -1}, {t.alpha * t.alpha, 0}}}, 3};
}

// The integral of (Op R)^2 r^(2 + k) dr over the pairs a <= b, each pair
// a != b counted twice. The integrand is never negative, so a pair whose
// integral diverges makes the whole +infinity.
template <typename Op>
double squaredIntegral(const OrbitalBasis& basis, int k, Op op) {
  if (basis.broken) return std::numeric_limits<double>::quiet_NaN();
  const double ll1 = static_cast<double>(basis.l) * static_cast<double>(basis.l + 1);
  const auto count = basis.terms.size();
  double sum = 0.0;
  bool diverges = false;
  for (std::size_t a = 0; a < count; ++a) {
    const Term& ta = basis.terms[a];
    const Image ia = op(ta, ll1);
    for (std::size_t b = a; b < count; ++b) {
      const Term& tb = basis.terms[b];
      const Image ib = op(tb, ll1);
      double pair = 0.0;
      for (int i = 0; i < ia.count; ++i) {
        for (int j = 0; j < ib.count; ++j) {
          const double c = ia.parts[i].coefficient * ib.parts[j].coefficient;
          if (c == 0.0) continue;
          const std::int64_t power = ta.n + tb.n + k + ia.parts[i].shift + ib.parts[j].shift;
          if (power < 0) {
            diverges = true;
            continue;
          }
          pair += c * pairIntegral(ta, tb, power);
        }
      }
      sum += (a == b ? pair : 2.0 * pair);
    }
  }
  return diverges ? std::numeric_limits<double>::infinity() : sum;
}

}  // namespace

double radialExpectation(const OrbitalBasis& basis, int k) { return squaredIntegral(basis, k, identity); }

double momentumSquared(const OrbitalBasis& basis) {
  const double ll1 = static_cast<double>(basis.l) * static_cast<double>(basis.l + 1);
  const double angular = ll1 == 0.0 ? 0.0 : ll1 * radialExpectation(basis, -2);
  return squaredIntegral(basis, 0, derivative) + angular;
}

double momentumFourth(const OrbitalBasis& basis) { return squaredIntegral(basis, 0, radialLaplacian); }

}  // namespace stotab::properties
