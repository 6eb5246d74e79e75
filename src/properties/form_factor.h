#pragma once
// The X-ray elastic form factors of a group of orbitals that share their
// terms, f(q) = integral of R(r)^2 j_0(q r) r^2 dr, in closed form over their
// pairs of terms. Each pair's transform at a point is formed once for the
// group; every orbital sums its own coefficients times those values in pair
// order, so its results do not depend on the group.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "properties/kernel_build.h"
#include "properties/orbital_basis.h"

namespace stotab::properties {

// For the pair density r^(M-2) e^(-A r), M = n_a + n_b, A = alpha_a + alpha_b,
// with S = sqrt(A^2 + q^2): (M-1)! U_(M-1)(A/S) / S^(M+1). Defined when every
// term has 1 <= n <= kMaxTransformN; NaN otherwise.
class FormFactorOrbitals {
 public:
  // `bases` share their terms; at least one.
  explicit FormFactorOrbitals(std::span<const OrbitalBasis* const> bases);

  std::size_t count() const { return count_; }

  // f of every orbital of the group at each of the points, orbital by
  // orbital: f_o(points[i]) into out[o * points.size() + i].
  // `kernels` picks the build of the loops; both give the same bits.
  void evaluate(std::span<const double> points, std::span<double> out,
                GridKernels kernels = hostGridKernels()) const;

  struct Pair {
    std::int64_t M = 0;
    double A = 0.0;
  };
  // One orbital's coefficient of one pair.
  struct Factor {
    double factor = 0.0;  // (2 - delta_ab) C_a N_a C_b N_b (M-1)!, when `direct`
    double logAbsFactor = 0.0;
    double sign = 1.0;
    bool direct = false;
  };

 private:
  std::size_t count_ = 0;
  bool defined_ = true;
  std::vector<Pair> pairs_;
  std::vector<Factor> factors_;  // pair-major: factors_[pair * count_ + orbital]
};

}  // namespace stotab::properties
