#include "terms/two_electron_integrals.h"

#include <compare>
#include <cstddef>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "terms/pair_expectations.h"
#include "terms/radial_integrals.h"

namespace stotab::terms {

namespace {

struct BasisTerm {
  int n = 0;
  double alpha = 0.0;
  friend auto operator<=>(const BasisTerm&, const BasisTerm&) = default;
};

struct GridKey {
  int p = 0;
  double beta = 0.0;
  friend auto operator<=>(const GridKey&, const GridKey&) = default;
};

// The products of two bases: their distinct (power, exponent) points and,
// for each pair of basis terms, its point and its overlap.
struct Grid {
  std::vector<GammaDensity> points;
  std::vector<std::size_t> pointOf;  // [a * size(B) + b]
  std::vector<double> overlap;       // [a * size(B) + b]
};

}  // namespace

struct TwoElectronIntegrals::State {
  using Pair = std::pair<std::size_t, std::size_t>;
  using Quad = std::tuple<std::size_t, std::size_t, std::size_t, std::size_t>;

  std::vector<std::vector<BasisTerm>> bases;      // distinct bases
  std::vector<std::size_t> basisOf;               // per orbital
  std::vector<std::vector<double>> coefficients;  // per orbital, on its basis
  std::map<Pair, Grid> grids;
  std::map<Quad, std::unique_ptr<PairExpectations>> pairs;
  std::map<std::tuple<std::size_t, std::size_t, std::size_t, std::size_t, int>, std::vector<double>>
      expectations;

  const Grid& grid(std::size_t A, std::size_t B) {
    auto it = grids.find({A, B});
    if (it != grids.end()) return it->second;
    Grid g;
    const auto& a = bases[A];
    const auto& b = bases[B];
    // The points in the order of (power, exponent), the tables' own.
    std::map<GridKey, std::size_t> index;
    for (const BasisTerm& x : a) {
      for (const BasisTerm& y : b) index.emplace(GridKey{x.n + y.n, x.alpha + y.alpha}, 0);
    }
    for (auto& [point, at] : index) {
      at = g.points.size();
      g.points.push_back({point.p, point.beta});
    }
    for (const BasisTerm& x : a) {
      for (const BasisTerm& y : b) {
        g.pointOf.push_back(index.at(GridKey{x.n + y.n, x.alpha + y.alpha}));
        g.overlap.push_back(normalisedOverlap(x.n, x.alpha, y.n, y.alpha));
      }
    }
    return grids.emplace(Pair{A, B}, std::move(g)).first->second;
  }

  // The density of orbitals i and j on the grid of their bases.
  std::vector<double> density(int i, int j) {
    const Grid& g = grid(basisOf[i], basisOf[j]);
    std::vector<double> w(g.points.size(), 0.0);
    const std::vector<double>& ci = coefficients[i];
    const std::vector<double>& cj = coefficients[j];
    for (std::size_t a = 0; a < ci.size(); ++a) {
      for (std::size_t b = 0; b < cj.size(); ++b) {
        const std::size_t at = a * cj.size() + b;
        w[g.pointOf[at]] += ci[a] * cj[b] * g.overlap[at];
      }
    }
    return w;
  }

  // Expectations between the points of grid (A, B) and of grid (C, D), row-major.
  const std::vector<double>& expectation(std::size_t A, std::size_t B, std::size_t C, std::size_t D,
                                         int k) {
    const auto key = std::make_tuple(A, B, C, D, k);
    auto it = expectations.find(key);
    if (it != expectations.end()) return it->second;
    std::unique_ptr<PairExpectations>& table = pairs[Quad{A, B, C, D}];
    if (!table) {
      if (A == C && B == D) {
        table = std::make_unique<PairExpectations>(grid(A, B).points);
      } else {
        table = std::make_unique<PairExpectations>(grid(A, B).points, grid(C, D).points);
      }
    }
    return expectations.emplace(key, table->table(k)).first->second;
  }

  // u^T e v, the columns of e summed row by row (each column's sum in the
  // order of the rows, all columns in step).
  static double form(const std::vector<double>& u, const std::vector<double>& e,
                     const std::vector<double>& v) {
    const std::size_t n = v.size();
    std::vector<double> column(n, 0.0);
    for (std::size_t r = 0; r < u.size(); ++r) {
      if (u[r] == 0.0) continue;
      const double* row = &e[r * n];
      const double weight = u[r];
      for (std::size_t c = 0; c < n; ++c) column[c] += weight * row[c];
    }
    double total = 0.0;
    for (std::size_t c = 0; c < n; ++c) total += column[c] * v[c];
    return total;
  }

  // u^T e u for a symmetric e from its upper triangle: twice the part above
  // the diagonal plus the diagonal's.
  static double symmetricForm(const std::vector<double>& u, const std::vector<double>& e) {
    const std::size_t n = u.size();
    std::vector<double> column(n, 0.0);
    double diagonal = 0.0;
    for (std::size_t r = 0; r < n; ++r) {
      if (u[r] == 0.0) continue;
      const double* row = &e[r * n];
      const double weight = u[r];
      diagonal += weight * weight * row[r];
      for (std::size_t c = r + 1; c < n; ++c) column[c] += weight * row[c];
    }
    double above = 0.0;
    for (std::size_t c = 0; c < n; ++c) above += column[c] * u[c];
    return 2.0 * above + diagonal;
  }
};

TwoElectronIntegrals::TwoElectronIntegrals(std::vector<const WfTable*> orbitals)
    : state_(std::make_unique<State>()) {
  std::map<std::vector<BasisTerm>, std::size_t> known;
  for (const WfTable* orbital : orbitals) {
    // The orbital's basis: its distinct terms, sorted; equal terms add their coefficients.
    std::map<BasisTerm, double> terms;
    for (int j = 0; j < termCount(*orbital); ++j) {
      const StoTerm& t = orbital->terms[j];
      terms[{principalOf(t.nl), t.alpha}] += t.C;
    }
    std::vector<BasisTerm> basis;
    std::vector<double> c;
    for (const auto& [term, C] : terms) {
      basis.push_back(term);
      c.push_back(C);
    }
    auto [it, inserted] = known.try_emplace(basis, state_->bases.size());
    if (inserted) state_->bases.push_back(basis);
    state_->basisOf.push_back(it->second);
    state_->coefficients.push_back(std::move(c));
  }
}

TwoElectronIntegrals::~TwoElectronIntegrals() = default;

// F and G are symmetric in the two orbitals: the one on the basis listed
// first comes first, so that each table is made once, not once per order.
double TwoElectronIntegrals::F(int i, int j, int k) {
  State& s = *state_;
  if (s.basisOf[j] < s.basisOf[i]) std::swap(i, j);
  const std::vector<double> u = s.density(i, i);
  const std::vector<double> v = s.density(j, j);
  const std::size_t A = s.basisOf[i];
  const std::size_t B = s.basisOf[j];
  return State::form(u, s.expectation(A, A, B, B, k), v);
}

double TwoElectronIntegrals::G(int i, int j, int k) {
  State& s = *state_;
  if (s.basisOf[j] < s.basisOf[i]) std::swap(i, j);
  const std::vector<double> u = s.density(i, j);
  const std::size_t A = s.basisOf[i];
  const std::size_t B = s.basisOf[j];
  return State::symmetricForm(u, s.expectation(A, B, A, B, k));
}

}  // namespace stotab::terms
