#include "terms/radial_integrals.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace stotab::terms {

namespace {

// A positive number as mantissa * 2^exponent, so that products of many
// factors neither overflow nor underflow before the end.
struct Scaled {
  double mantissa = 1.0;
  long exponent = 0;

  void times(double factor) {
    int e = 0;
    mantissa = std::frexp(mantissa * factor, &e);
    exponent += e;
  }
  // factor^power for 0 < factor, without overflow: the factor's binary
  // exponent is taken out before the power.
  void timesPower(double factor, int power) {
    int e = 0;
    const double m = std::frexp(factor, &e);
    exponent += static_cast<long>(e) * power;
    times(std::pow(m, power));
  }
  double value() const {
    if (exponent > 4096) return HUGE_VAL;
    if (exponent < -4096) return 0.0;
    return std::ldexp(mantissa, static_cast<int>(exponent));
  }
};

// Compensated (Neumaier) summation of positive terms.
struct Sum {
  double sum = 0.0;
  double carry = 0.0;
  void add(double x) {
    const double t = sum + x;
    carry += (std::fabs(sum) >= std::fabs(x)) ? (sum - t) + x : (x - t) + sum;
    sum = t;
  }
  double value() const { return sum + carry; }
};

// E[rIn^mu rOut^nu; rIn < rOut] with mu + nu = -1, mu = M - pIn, for rIn with
// density ~ r^pIn e^(-bIn r) and rOut ~ r^pOut e^(-bOut r). With s = bIn + bOut,
// x = bIn / s, y = bOut / s, N = pIn + pOut, it is
//   s x y B(pIn; N, x) / (M + 1) * sum_i rho_i,
//   rho_0 = 1, rho_(i+1) = rho_i x (N + 1 + i) / (M + 2 + i),
// where B(pIn; N, x) = C(N, pIn) x^pIn y^pOut, a binomial probability: every
// term is positive, and the ratio of the terms tends to x.
double innerRegion(int pIn, double bIn, int pOut, double bOut, int M) {
  const double s = bIn + bOut;
  const double x = bIn / s;
  const double y = bOut / s;
  const int N = pIn + pOut;

  Scaled lead;
  lead.times(s);
  lead.times(x * y / (M + 1));
  // C(N, pIn) as a product of ratios, each at least 1 (below 2^1000 for N up to 1000).
  double binomial = 1.0;
  const int fewer = std::min(pIn, pOut);
  for (int t = 1; t <= fewer; ++t) binomial *= static_cast<double>(N - fewer + t) / t;
  lead.times(binomial);
  lead.timesPower(x, pIn);
  lead.timesPower(y, pOut);

  Sum series;
  double rho = 1.0;
  for (long i = 0; i < 10'000'000; ++i) {
    series.add(rho);
    const double ratio = x * static_cast<double>(N + 1 + i) / static_cast<double>(M + 2 + i);
    rho *= ratio;
    // Beyond this term the ratios stay below max(ratio, x) < 1: the tail is
    // below rho / (1 - that bound).
    const double bound = std::max(ratio, x);
    if (bound < 1.0 && rho < 1e-17 * (1.0 - bound) * series.value()) break;
  }
  Scaled total = lead;
  total.times(series.value());
  return total.value();
}

// E[r1^k r2^(-k-1); r1 < r2] for r1 ~ r^p e^(-beta r), r2 ~ r^q e^(-gamma r).
double region(int p, double beta, int q, double gamma, int k) {
  const double s = beta + gamma;
  const double x = beta / s;
  if (x <= 0.5 || q < k + 1) return innerRegion(p, beta, q, gamma, p + k);
  // The inner variable decays faster: the series in x converges slowly. The
  // region is the whole product E[r1^k] E[r2^(-k-1)] less the other region,
  // a series in y = gamma / s < 1/2; when that is at most half the product
  // the difference loses at most one bit.
  const double y = gamma / s;
  const double other = innerRegion(q, gamma, p, beta, q - k - 1);
  Scaled product;
  product.times(s);
  product.timesPower(y, k + 1);
  product.timesPower(1.0 / x, k);
  for (int t = 1; t <= k; ++t) product.times(static_cast<double>(p + t));
  for (int t = q - k; t <= q; ++t) product.times(1.0 / t);
  const double whole = product.value();
  if (other <= 0.5 * whole) return whole - other;
  return innerRegion(p, beta, q, gamma, p + k);
}

struct Term {
  int n = 0;
  double alpha = 0.0;
  double C = 0.0;
};

std::vector<Term> termsOf(const WfTable& orbital) {
  std::vector<Term> terms;
  for (int j = 0; j < termCount(orbital); ++j) {
    const StoTerm& t = orbital.terms[j];
    terms.push_back({principalOf(t.nl), t.alpha, t.C});
  }
  return terms;
}

}  // namespace

double normalisedOverlap(int na, double alphaA, int nb, double alphaB) {
  // N_a N_b (n_a + n_b)! / beta^(n_a + n_b + 1), N = (2 alpha)^(n + 1/2) / sqrt((2n)!):
  //   sqrt(prod_(i=1..d) (2 n_min + i) / (n_a + n_b + i)) (2 alpha_a / beta)^(n_a + 1/2) (2 alpha_b / beta)^(n_b + 1/2)
  // with d = |n_a - n_b|; every factor is at most 2.
  const int nMin = std::min(na, nb);
  const int p = na + nb;
  double ratio = 1.0;
  for (int i = 1; i <= std::abs(na - nb); ++i) ratio *= static_cast<double>(2 * nMin + i) / (p + i);
  const double beta = alphaA + alphaB;
  Scaled s;
  s.times(std::sqrt(ratio));
  s.timesPower(2.0 * alphaA / beta, na);
  s.timesPower(2.0 * alphaB / beta, nb);
  s.times(std::sqrt(2.0 * alphaA / beta) * std::sqrt(2.0 * alphaB / beta));
  return s.value();
}

double gammaPairExpectation(int p, double beta, int q, double gamma, int k) {
  return region(p, beta, q, gamma, k) + region(q, gamma, p, beta, k);
}

OneElectron oneElectronEnergies(const WfTable& orbital, int l, int Z) {
  // With S_ab the overlap and p = n_a + n_b, beta = alpha_a + alpha_b:
  //   <a|-1/2 nabla^2|b> = S_ab / 2 [((n_a-1)(n_b-1) + l(l+1)) beta^2 / (p (p-1))
  //                                  - ((n_a-1) alpha_b + (n_b-1) alpha_a) beta / p + alpha_a alpha_b],
  //   <a|-Z/r|b> = -Z S_ab beta / p.
  const std::vector<Term> terms = termsOf(orbital);
  OneElectron e;
  const double ll = static_cast<double>(l) * (l + 1);
  for (const Term& a : terms) {
    for (const Term& b : terms) {
      const double s = normalisedOverlap(a.n, a.alpha, b.n, b.alpha);
      const int p = a.n + b.n;
      const double beta = a.alpha + b.alpha;
      const double kinetic =
          0.5 * s *
          ((static_cast<double>(a.n - 1) * (b.n - 1) + ll) * beta * beta / (static_cast<double>(p) * (p - 1)) -
           (static_cast<double>(a.n - 1) * b.alpha + static_cast<double>(b.n - 1) * a.alpha) * beta / p +
           a.alpha * b.alpha);
      e.kinetic += a.C * b.C * kinetic;
      e.nuclear += a.C * b.C * (-static_cast<double>(Z) * s * beta / p);
    }
  }
  return e;
}

double orbitalNorm(const WfTable& orbital) {
  const std::vector<Term> terms = termsOf(orbital);
  double norm = 0.0;
  for (const Term& a : terms) {
    for (const Term& b : terms) norm += a.C * b.C * normalisedOverlap(a.n, a.alpha, b.n, b.alpha);
  }
  return norm;
}

}  // namespace stotab::terms

namespace stotab::terms {

namespace {

struct BasisTerm {
  int n = 0;
  double alpha = 0.0;
  friend auto operator<=>(const BasisTerm&, const BasisTerm&) = default;
};

struct GridPoint {
  int p = 0;
  double beta = 0.0;
  friend auto operator<=>(const GridPoint&, const GridPoint&) = default;
};

// The products of two bases: their distinct (power, exponent) points and,
// for each pair of basis terms, its point and its overlap.
struct Grid {
  std::vector<GridPoint> points;
  std::vector<std::size_t> pointOf;  // [a * size(B) + b]
  std::vector<double> overlap;       // [a * size(B) + b]
};

}  // namespace

struct TwoElectronIntegrals::State {
  std::vector<std::vector<BasisTerm>> bases;   // distinct bases
  std::vector<std::size_t> basisOf;            // per orbital
  std::vector<std::vector<double>> coefficients;  // per orbital, on its basis
  std::map<std::pair<std::size_t, std::size_t>, Grid> grids;
  std::map<std::tuple<std::size_t, std::size_t, std::size_t, std::size_t, int>, std::vector<double>>
      expectations;

  const Grid& grid(std::size_t A, std::size_t B) {
    auto it = grids.find({A, B});
    if (it != grids.end()) return it->second;
    Grid g;
    const auto& a = bases[A];
    const auto& b = bases[B];
    std::map<GridPoint, std::size_t> index;
    for (const BasisTerm& x : a) {
      for (const BasisTerm& y : b) {
        const GridPoint point{x.n + y.n, x.alpha + y.alpha};
        auto [where, inserted] = index.try_emplace(point, g.points.size());
        if (inserted) g.points.push_back(point);
        g.pointOf.push_back(where->second);
        g.overlap.push_back(normalisedOverlap(x.n, x.alpha, y.n, y.alpha));
      }
    }
    return grids.emplace(std::make_pair(A, B), std::move(g)).first->second;
  }

  // The density of orbitals i and j on the grid of their bases.
  std::vector<double> density(int i, int j) {
    const std::size_t A = basisOf[i];
    const std::size_t B = basisOf[j];
    const Grid& g = grid(A, B);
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
  const std::vector<double>& expectation(std::size_t A, std::size_t B, std::size_t C, std::size_t D, int k) {
    const auto key = std::make_tuple(A, B, C, D, k);
    auto it = expectations.find(key);
    if (it != expectations.end()) return it->second;
    const Grid& one = grid(A, B);
    const Grid& two = grid(C, D);
    const std::size_t rows = one.points.size();
    const std::size_t cols = two.points.size();
    std::vector<double> e(rows * cols);
    const bool same = (A == C && B == D);
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = same ? r : 0; c < cols; ++c) {
        const GridPoint& x = one.points[r];
        const GridPoint& y = two.points[c];
        e[r * cols + c] = gammaPairExpectation(x.p, x.beta, y.p, y.beta, k);
        if (same) e[c * cols + r] = e[r * cols + c];
      }
    }
    return expectations.emplace(key, std::move(e)).first->second;
  }

  double form(const std::vector<double>& u, const std::vector<double>& e, const std::vector<double>& v) {
    double total = 0.0;
    for (std::size_t r = 0; r < u.size(); ++r) {
      if (u[r] == 0.0) continue;
      double row = 0.0;
      for (std::size_t c = 0; c < v.size(); ++c) row += e[r * v.size() + c] * v[c];
      total += u[r] * row;
    }
    return total;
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

double TwoElectronIntegrals::F(int i, int j, int k) {
  State& s = *state_;
  const std::vector<double> u = s.density(i, i);
  const std::vector<double> v = s.density(j, j);
  const std::size_t A = s.basisOf[i];
  const std::size_t B = s.basisOf[j];
  return s.form(u, s.expectation(A, A, B, B, k), v);
}

double TwoElectronIntegrals::G(int i, int j, int k) {
  State& s = *state_;
  const std::vector<double> u = s.density(i, j);
  const std::size_t A = s.basisOf[i];
  const std::size_t B = s.basisOf[j];
  return s.form(u, s.expectation(A, B, A, B, k), u);
}

}  // namespace stotab::terms
