#include "check/orbital_shape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace stotab {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// (a+b)! / sqrt((2a)! (2b)!) for 1 <= a <= b: its square is the product of
// (2a + k) / (a + b + k) for k = 1..b-a, every factor below 1. Far apart (absurd data only), by the
// logarithms of the factorials.
double factorialRatio(std::int64_t a, std::int64_t b) {
  if (a > b) std::swap(a, b);
  if (b - a > 1000) {
    const auto logFactorial = [](std::int64_t k) {
      return std::lgamma(static_cast<double>(k) + 1.0);
    };
    return std::exp(logFactorial(a + b) - 0.5 * (logFactorial(2 * a) + logFactorial(2 * b)));
  }
  double square = 1.0;
  for (std::int64_t k = 1; k <= b - a; ++k) {
    square *= static_cast<double>(2 * a + k) / static_cast<double>(a + b + k);
  }
  return std::sqrt(square);
}

}  // namespace

double normalisedTermOverlap(std::int32_t na, double aa, std::int32_t nb, double ab) {
  if (na < 1 || nb < 1 || !(aa > 0.0) || !(ab > 0.0) || !std::isfinite(aa) || !std::isfinite(ab)) {
    return kNaN;
  }
  // One order of the two terms, so that the overlap is symmetric to the bit.
  if (nb < na || (nb == na && ab < aa)) {
    std::swap(na, nb);
    std::swap(aa, ab);
  }
  const double ratio = factorialRatio(na, nb);
  // With t = ab / aa the skew is t^((nb-na)/2), and x = 2 sqrt(t) / (1 + t)
  // = 1 / (1 + d) with d = (1 - sqrt(t))^2 / (2 sqrt(t)): x^N as
  // exp(-N log1p(d)) keeps its digits for large N, where a rounded x raised
  // to the N-th power would lose them, and is exactly 1 for equal exponents.
  const double t = ab / aa;
  const double root = std::sqrt(t);
  const double d = (1.0 - root) * (1.0 - root) / (2.0 * root);
  const double logXN = -static_cast<double>(na + nb + 1) * std::log1p(d);
  const double half = 0.5 * (static_cast<double>(nb) - static_cast<double>(na));
  const double direct = ratio * std::exp(logXN) * std::pow(t, half);
  if (std::isfinite(direct) && direct >= DBL_MIN) return direct;
  // x^N and the skew far apart: their logarithms meet first.
  return ratio * std::exp(logXN + half * std::log(t));
}

double orbitalOverlap(const WfTable& a, const WfTable& b) {
  double sum = 0.0;
  for (int j = 0; j < termCount(a); ++j) {
    const StoTerm& s = a.terms[j];
    for (int k = 0; k < termCount(b); ++k) {
      const StoTerm& t = b.terms[k];
      sum +=
          s.C * t.C * normalisedTermOverlap(principalOf(s.nl), s.alpha, principalOf(t.nl), t.alpha);
    }
  }
  return sum;
}

std::vector<double> nodeGrid(const WaveFunction& wf) {
  double smallest = std::numeric_limits<double>::infinity(), largest = 0.0;
  std::int32_t maxN = 1;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    for (int j = 0; j < termCount(table); ++j) {
      const StoTerm& term = table.terms[j];
      if (!(term.alpha > 0.0) || !std::isfinite(term.alpha)) return {};
      smallest = std::min(smallest, term.alpha);
      largest = std::max(largest, term.alpha);
      maxN = std::max(maxN, principalOf(term.nl));
    }
  }
  if (largest == 0.0) return {};
  // r^(2n) e^(-2 alpha r) holds nothing of its weight below r = 1e-4 / alpha,
  // and less than e^-60 of it beyond r = (n + 30) / alpha.
  const double from = 1e-4 / largest;
  const double to = (static_cast<double>(maxN) + 30.0) / smallest;
  // 100 points a decade resolve the nodes of any orbital of a real atom
  // (neighbouring nodes lie a factor 2 or more apart).
  const int points = std::max(2, static_cast<int>(std::ceil(100.0 * std::log10(to / from))) + 1);
  std::vector<double> r(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    r[static_cast<std::size_t>(i)] =
        from * std::pow(to / from, static_cast<double>(i) / (points - 1));
  }
  return r;
}

int radialNodes(std::span<const double> r, std::span<const double> R) {
  // The lobes: runs of one sign, with their weight sum r^2 R^2 dr (trapezoids
  // on the grid, each half-interval to the point it touches).
  struct Lobe {
    bool positive = false;
    double weight = 0.0;
  };
  std::vector<Lobe> lobes;
  double total = 0.0;
  for (std::size_t i = 0; i < R.size(); ++i) {
    const double value = R[i];
    if (!std::isfinite(value) || value == 0.0) continue;
    const double left = i > 0 ? r[i] - r[i - 1] : 0.0;
    const double right = i + 1 < r.size() ? r[i + 1] - r[i] : 0.0;
    const double weight = r[i] * r[i] * value * value * 0.5 * (left + right);
    const bool positive = value > 0.0;
    if (lobes.empty() || lobes.back().positive != positive) lobes.push_back({positive, 0.0});
    lobes.back().weight += weight;
    total += weight;
  }
  if (!(total > 0.0) || !std::isfinite(total)) return 0;
  // Lobes too light to count join their neighbours: a light lobe between two
  // of the other sign turns them into one.
  const auto heaviest = static_cast<std::size_t>(
      std::max_element(lobes.begin(), lobes.end(),
                       [](const Lobe& a, const Lobe& b) { return a.weight < b.weight; }) -
      lobes.begin());
  std::vector<Lobe> kept;
  for (std::size_t i = 0; i < lobes.size(); ++i) {
    const double least = (i > heaviest ? kOuterLobeFraction : kInnerLobeFraction) * total;
    if (lobes[i].weight < least) continue;
    if (!kept.empty() && kept.back().positive == lobes[i].positive) {
      kept.back().weight += lobes[i].weight;
    } else {
      kept.push_back(lobes[i]);
    }
  }
  return kept.empty() ? 0 : static_cast<int>(kept.size()) - 1;
}

}  // namespace stotab
