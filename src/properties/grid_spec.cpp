// Grids of points for the tabulated properties.

#include <cmath>

#include "properties/properties.h"

namespace stotab {

// The tests run in order and the first failure is returned, so a caller gets one message; nullopt
// means that the grid can be built.
std::optional<std::string> validateGridSpec(const GridSpec& spec) {
  if (spec.points < 2) return "a grid needs at least 2 points";
  if (spec.points > kMaxGridPoints) return "a grid has at most " + std::to_string(kMaxGridPoints) + " points";
  if (!std::isfinite(spec.from) || !std::isfinite(spec.to)) return "the bounds must be finite numbers";
  if (spec.from < 0.0) return "the lower bound must not be negative";
  if (!(spec.from < spec.to)) return "the lower bound must be below the upper bound";
  if (spec.logarithmic && !(spec.from > 0.0)) return "a logarithmic grid needs a positive lower bound";
  return std::nullopt;
}

// Needs a spec that validateGridSpec accepts: with one point `last` would be 0 and the division
// give NaN. A logarithmic grid from 1 to 100 with 3 points gives 1, 10, 100.
std::vector<double> makeGrid(const GridSpec& spec) {
  const auto count = static_cast<std::size_t>(spec.points);
  std::vector<double> grid(count);
  const double last = static_cast<double>(count - 1);
  if (spec.logarithmic) {
    const double logFrom = std::log(spec.from);
    const double logRatio = std::log(spec.to) - logFrom;
    for (std::size_t i = 0; i < count; ++i) grid[i] = std::exp(logFrom + logRatio * (static_cast<double>(i) / last));
  } else {
    const double width = spec.to - spec.from;
    for (std::size_t i = 0; i < count; ++i) grid[i] = spec.from + width * (static_cast<double>(i) / last);
  }
  // Rounding, above all through log and exp, can miss the bounds by a few units, so both ends are
  // set exactly.
  grid.front() = spec.from;
  grid.back() = spec.to;
  return grid;
}

}  // namespace stotab
