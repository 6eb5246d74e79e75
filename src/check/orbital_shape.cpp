#include "check/orbital_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stotab {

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
