// How much of a wave function lies beyond a radius or a momentum, and the
// default grid ends chosen from it.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "properties/momentum_space.h"
#include "properties/orbital_basis.h"
#include "properties/properties.h"

namespace stotab {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Q(m + 1, x) = e^-x sum_(k=0..m) x^k / k!, the regularised upper incomplete
// gamma function: the share of r^m e^(-r) beyond x, for m >= 0 and x >= 0.
// Every term is at most 1. Up to x = 700 they grow from e^-x by the ratios
// x / k; beyond, e^-x underflows, and the sum starts at its largest term,
// k = min(m, floor(x)), in logarithms, then goes both ways by the ratios.
double upperGammaShare(std::int64_t m, double x) {
  if (x < 700.0) {
    double term = std::exp(-x), sum = term;
    for (std::int64_t k = 1; k <= m; ++k) sum += (term *= x / static_cast<double>(k));
    return std::min(1.0, sum);
  }
  const std::int64_t top = std::min(m, static_cast<std::int64_t>(x));
  const double largest = std::exp(-x + static_cast<double>(top) * std::log(x) -
                                  properties::logGamma(static_cast<double>(top) + 1.0));
  double sum = largest, term = largest;
  for (std::int64_t k = top + 1; k <= m && term > 0.0; ++k)
    sum += (term *= x / static_cast<double>(k));
  term = largest;
  for (std::int64_t k = top; k >= 1 && term > 0.0; --k) sum += (term *= static_cast<double>(k) / x);
  return std::min(1.0, sum);
}

// Orbital i's integral of r^2 R^2 beyond `radius`, as sum_jk C_j C_k S_jk
// Q(n_j + n_k + 1, (alpha_j + alpha_k) radius).
double orbitalBeyond(const WfTable& table, double radius) {
  double sum = 0.0;
  for (int j = 0; j < termCount(table); ++j) {
    const StoTerm& a = table.terms[j];
    for (int k = 0; k < termCount(table); ++k) {
      const StoTerm& b = table.terms[k];
      const std::int32_t na = principalOf(a.nl), nb = principalOf(b.nl);
      const double overlap = normalisedTermOverlap(na, a.alpha, nb, b.alpha);
      if (std::isnan(overlap)) return kNaN;
      const double share =
          upperGammaShare(static_cast<std::int64_t>(na) + nb, (a.alpha + b.alpha) * radius);
      sum += a.C * b.C * (overlap * share);
    }
  }
  return sum;
}

// sum_i q_i norm_i, the wave function's electron count.
double electronCount(const WaveFunction& wf) {
  double electrons = 0.0;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    if (table.occupation == 0) continue;
    electrons += table.occupation * orbitalOverlap(table, table);
  }
  return electrons;
}

// beyond / electrons, 0 without electrons, never below 0 (a tail of 1e-17
// may round to a small negative sum).
double shareOf(double beyond, double electrons) {
  if (std::isnan(beyond) || std::isnan(electrons)) return kNaN;
  if (electrons == 0.0) return 0.0;
  return std::max(0.0, beyond / electrons);
}

// The momentum-space tails of every occupied orbital, formed once and asked
// at any momentum.
class MomentumTails {
 public:
  explicit MomentumTails(const WaveFunction& wf) : electrons_(electronCount(wf)) {
    for (int i = 0; i < orbitalCount(wf); ++i) {
      const WfTable& table = wf.tables[i];
      if (table.occupation == 0) continue;
      auto orbital = std::make_unique<Orbital>();
      orbital->occupation = table.occupation;
      orbital->basis = properties::prepareOrbital(table);
      const properties::OrbitalBasis* bases[] = {&orbital->basis};
      orbital->chi.emplace(bases);
      orbital->integrals.emplace(orbital->basis, *orbital->chi);
      orbitals_.push_back(std::move(orbital));
    }
  }

  double fractionBeyond(double momentum) const {
    double beyond = 0.0;
    const double at[] = {momentum};
    for (const auto& orbital : orbitals_) {
      beyond += orbital->occupation * orbital->integrals->tails(at, 0)[0][0];
    }
    return shareOf(beyond, electrons_);
  }

 private:
  struct Orbital {
    std::int32_t occupation = 0;
    properties::OrbitalBasis basis;
    std::optional<properties::MomentumOrbitals> chi;
    std::optional<properties::MomentumIntegrals> integrals;
  };
  double electrons_;
  std::vector<std::unique_ptr<Orbital>> orbitals_;  // each stays where its integrals point
};

// The first end m / 10 * 10^e (m = 10..99, e = -3..9) with at most
// kGridTailFraction beyond it, by bisection over that increasing list (the
// fraction beyond falls as the end grows); `fallback` where no end holds
// the function or the data give no fraction.
template <typename Fraction>
double gridEnd(Fraction fraction, double fallback) {
  constexpr int kFirstExponent = -3, kLastExponent = 9, kPerDecade = 90;
  // m / 10 * 10^e as m * 10^(e-1) or m / 10^(1-e): the nearest double to
  // the decimal, which its shortest text shows as written.
  const auto endAt = [](int index) {
    const int power = kFirstExponent + index / kPerDecade - 1;
    const double mantissa = 10 + index % kPerDecade;
    return power >= 0 ? mantissa * std::pow(10.0, power) : mantissa / std::pow(10.0, -power);
  };
  const auto holds = [&](int index) {
    const double f = fraction(endAt(index));
    return !std::isnan(f) && f <= kGridTailFraction;
  };
  int low = 0, high = (kLastExponent - kFirstExponent + 1) * kPerDecade - 1;
  if (!holds(high)) return fallback;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (holds(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return endAt(low);
}

}  // namespace

double fractionBeyondRadius(const WaveFunction& wf, double radius) {
  double beyond = 0.0;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    if (table.occupation == 0) continue;
    beyond += table.occupation * orbitalBeyond(table, std::max(0.0, radius));
  }
  return shareOf(beyond, electronCount(wf));
}

double fractionBeyondMomentum(const WaveFunction& wf, double momentum) {
  return MomentumTails(wf).fractionBeyond(momentum);
}

GridRange defaultRadialGrid(const WaveFunction& wf) {
  GridRange grid = kDefaultRadialGrid;
  grid.to = gridEnd([&](double r) { return fractionBeyondRadius(wf, r); }, kDefaultRadialGrid.to);
  return grid;
}

GridRange defaultMomentumGrid(const WaveFunction& wf) {
  const MomentumTails tails(wf);
  GridRange grid = kDefaultMomentumGrid;
  grid.to = gridEnd([&](double p) { return tails.fractionBeyond(p); }, kDefaultMomentumGrid.to);
  return grid;
}

}  // namespace stotab
