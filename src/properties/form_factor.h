#pragma once
// The X-ray elastic form factor of one orbital, f(q) = integral of
// R(r)^2 j_0(q r) r^2 dr, in closed form over its pairs of terms.

#include <cstdint>
#include <vector>

#include "properties/orbital_basis.h"

namespace stotab::properties {

// For the pair density r^(M-2) e^(-A r), M = n_a + n_b, A = alpha_a + alpha_b,
// with S = sqrt(A^2 + q^2): (M-1)! U_(M-1)(A/S) / S^(M+1). Defined when every
// term has 1 <= n <= kMaxTransformN; NaN otherwise.
class FormFactorOrbital {
 public:
  explicit FormFactorOrbital(const OrbitalBasis& basis);
  double operator()(double q) const;

 private:
  struct Pair {
    std::int64_t M = 0;
    double A = 0.0;
    double factor = 0.0;  // (2 - delta_ab) C_a N_a C_b N_b (M-1)!, when `direct`
    double logAbsFactor = 0.0;
    double sign = 1.0;
    bool direct = false;
  };
  bool defined_ = true;
  std::vector<Pair> pairs_;
};

}  // namespace stotab::properties
