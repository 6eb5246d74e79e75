#pragma once
// Momentum space for one orbital: the Fourier-Bessel transform of its radial
// function in closed form, and integrals over p of its square (expectation
// values, the Compton profile) by a Gauss-Legendre rule laid out on the
// orbital's own exponents.

#include <cstdint>
#include <vector>

#include "properties/gauss_legendre.h"
#include "properties/orbital_basis.h"

namespace stotab::properties {

// chi(p) = sqrt(2/pi) * integral of r^2 j_l(p r) R(r) dr over r > 0, with l
// the orbital's. For the term r^(n-1) e^(-alpha r), with s = sqrt(alpha^2 + p^2):
//   sqrt(2/pi) (n-l)! 2^l l! (p/s)^l C^(l+1)_(n-l)(alpha/s) / s^(n+2).
// Defined when every term has l <= n <= kMaxTransformN (and l >= 0); NaN otherwise.
class MomentumOrbital {
 public:
  explicit MomentumOrbital(const OrbitalBasis& basis);

  bool defined() const { return defined_; }
  bool empty() const { return terms_.empty(); }
  double operator()(double p) const;

 private:
  struct TransformTerm {
    std::int64_t n = 0;
    double alpha = 0.0;
    double factor = 0.0;  // sqrt(2/pi) C N (n-l)! 2^l l!, when `direct`
    double logAbsFactor = 0.0;
    double sign = 1.0;
    bool direct = false;
  };
  std::int64_t l_ = 0;
  bool defined_ = true;
  std::vector<TransformTerm> terms_;
};

// Integrals over p from some point to infinity of g(p) chi(p)^2 for one
// orbital. The panels are [0, p0], a geometric run from p0 = alpha_min /
// (4 sqrt(n_max + 1)) to p1 = 4 alpha_max (no panel wider than a factor
// kPanelRatio) and the tail [p1, infinity) mapped by p = p1 / t; on each a
// kPanelPoints-point Gauss-Legendre rule. chi is a rational function of p
// with poles at +-i alpha, so every panel stays well clear of them and the
// rules converge to rounding (1e-15 against adaptive quadrature).
class MomentumIntegrals {
 public:
  MomentumIntegrals(const OrbitalBasis& basis, const MomentumOrbital& chi);

  // integral over p > 0 of p^(k+2) chi(p)^2, that is <p^k>.
  double expectation(int k) const;

  // J(q) = 1/2 integral over p > q of p chi(p)^2, at each |q|.
  std::vector<double> compton(const std::vector<double>& qs) const;

 private:
  struct Node {
    double p;
    double weight;  // includes the panel's scale and the tail's Jacobian
    double chiSquared;
  };
  double integrate(const std::vector<Node>& nodes, int k) const;
  std::vector<Node> panelNodes(double from, double to, const GaussRule& rule) const;
  std::vector<Node> tailNodes(double from) const;
  // The Compton integral over [from, to] inside the given panel.
  double segment(double from, double to, std::size_t panel) const;

  const MomentumOrbital& chi_;
  GaussRule rule_;        // kPanelPoints
  GaussRule mediumRule_;  // for parts up to a quarter of a panel
  GaussRule narrowRule_;  // for parts up to a sixteenth
  std::vector<double> breaks_;             // 0 = b_0 < ... < b_K = p1
  std::vector<std::vector<Node>> panels_;  // [b_i, b_i+1], then the tail
};

// The widest panel of the geometric run, as a ratio of its ends, and the
// points of the rule on a panel.
inline constexpr double kPanelRatio = 1.5;
inline constexpr int kPanelPoints = 12;

}  // namespace stotab::properties
