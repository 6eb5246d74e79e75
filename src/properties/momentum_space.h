#pragma once
// Momentum space for a group of orbitals that share their terms (the same l
// and the same n and alpha, term by term, as orbitalsShareTerms tells): the
// Fourier-Bessel transforms of their radial functions in closed form, and
// integrals over p of their squares (expectation values, the Compton profile)
// by a Gauss-Legendre rule laid out on the shared exponents. Each term's
// transform at a point is formed once for the whole group; every orbital then
// sums its own coefficients times those values in term order, so an orbital's
// results are the same bits whichever group it is computed in.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "properties/gauss_legendre.h"
#include "properties/kernel_build.h"
#include "properties/orbital_basis.h"

namespace stotab::properties {

// chi(p) = sqrt(2/pi) * integral of r^2 j_l(p r) R(r) dr over r > 0, with l
// the orbitals'. For the term r^(n-1) e^(-alpha r), with s = sqrt(alpha^2 + p^2):
//   sqrt(2/pi) (n-l)! 2^l l! (p/s)^l C^(l+1)_(n-l)(alpha/s) / s^(n+2).
// Defined when every term has l <= n <= kMaxTransformN (and l >= 0); NaN otherwise.
class MomentumOrbitals {
 public:
  // `bases` share their terms; at least one.
  explicit MomentumOrbitals(std::span<const OrbitalBasis* const> bases);

  std::size_t count() const { return count_; }
  bool defined() const { return defined_; }
  bool empty() const { return terms_.empty(); }

  // chi of every orbital of the group at each of the points, orbital by
  // orbital: chi_o(points[i]) into out[o * points.size() + i].
  // `kernels` picks the build of the loops; both give the same bits.
  void evaluate(std::span<const double> points, std::span<double> out,
                GridKernels kernels = hostGridKernels()) const;

  struct TransformTerm {
    std::int64_t n = 0;
    double alpha = 0.0;
  };
  // One orbital's coefficient of one term.
  struct Factor {
    double factor = 0.0;  // sqrt(2/pi) C N (n-l)! 2^l l!, when `direct`
    double logAbsFactor = 0.0;
    double sign = 1.0;
    bool direct = false;
  };

 private:
  std::int64_t l_ = 0;
  std::size_t count_ = 0;
  bool defined_ = true;
  std::vector<TransformTerm> terms_;
  std::vector<Factor> factors_;  // term-major: factors_[term * count_ + orbital]
};

// Integrals over p from some point to infinity of g(p) chi(p)^2 for each
// orbital of a group. The panels are [0, p0], a geometric run from p0 =
// alpha_min / (4 sqrt(n_max + 1)) to p1 = 4 alpha_max (no panel wider than a
// factor panelRatio(n_max)), with a kPanelPoints-point Gauss-Legendre rule on each,
// and the tail [p1, infinity) mapped by p = p1 / t, with tailPoints(n_max). chi is a rational
// function of p with poles at +-i alpha, so every panel stays well clear of them and the rules
// converge to rounding (1e-15 against adaptive quadrature).
class MomentumIntegrals {
 public:
  // `basis` is any of the group's bases.
  MomentumIntegrals(const OrbitalBasis& basis, const MomentumOrbitals& chi);

  // integral over p > 0 of p^(k+2) chi(p)^2, that is <p^k>, per orbital.
  std::vector<double> expectation(int k) const;

  // J(q) = 1/2 integral over p > q of p chi(p)^2, at each |q|: [orbital][point].
  std::vector<std::vector<double>> compton(std::span<const double> qs) const;

  // The integral over p > |q| of p^(k+2) chi(p)^2, at each q: [orbital][point].
  std::vector<std::vector<double>> tails(std::span<const double> qs, int k) const;

 private:
  // Quadrature nodes, and chi^2 of every orbital at them once `fill`ed:
  // chiSquared[orbital * p.size() + node].
  struct Nodes {
    std::vector<double> p;
    std::vector<double> weight;  // includes the panel's scale and the tail's Jacobian
    std::vector<double> chiSquared;
  };
  // A run of nodes: [begin, end).
  struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  // The integral of p^(k+2) chi^2 over the range, per orbital, into sums.
  void integrate(const Nodes& nodes, Range range, int k, std::span<double> sums) const;
  Range addPanel(Nodes& nodes, double from, double to, const GaussRule& rule) const;
  Range addTail(Nodes& nodes, double from) const;
  void fill(Nodes& nodes) const;
  // The nodes for the Compton integral over [from, to] inside the given panel.
  Range addSegment(Nodes& nodes, double from, double to, std::size_t panel) const;

  const MomentumOrbitals& chi_;
  GaussRule rule_;        // kPanelPoints
  GaussRule mediumRule_;  // for parts up to a quarter of a panel
  GaussRule narrowRule_;  // for parts up to a sixteenth
  GaussRule tailRule_;    // tailPoints(maxN), for every tail
  std::vector<double> breaks_;  // 0 = b_0 < ... < b_K = p1
  Nodes panelNodes_;            // every panel's nodes
  std::vector<Range> panels_;   // [b_i, b_i+1], then the tail
};

// The widest panel of the geometric run, as a ratio of its ends, and the
// points of the rule on a panel.
inline constexpr double kPanelRatio = 1.5;
inline constexpr int kPanelPoints = 12;

// The widest panel for terms up to n = maxN. Beyond p ~ alpha, chi^2 falls
// like s^-(2n + 4), by a factor e^((2n + 4) log ratio) over a panel: the
// ratio kPanelRatio serves up to kPanelRatioReachN, and for larger n it
// shrinks so that the fall over a panel stays what it is there.
inline constexpr double kPanelRatioReachN = 8.0;
double panelRatio(std::int64_t maxN);

// The points of the rule on a tail [q, infinity), for terms up to n = maxN.
// In t = q / p the integrand p chi^2 dp is t^(2n + 1 - 2l) times a function
// that is smooth on [0, 1] (its singularities lie at |t| >= 4 since q >= 4
// alpha): a rule of n + 1 points integrates the power exactly, and
// kTailSmoothPoints - 1 more take the smooth factor to rounding; never fewer
// than kPanelPoints.
inline constexpr int kTailSmoothPoints = 8;
int tailPoints(std::int64_t maxN);

}  // namespace stotab::properties
