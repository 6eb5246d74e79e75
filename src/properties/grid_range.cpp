// Grids of points for the tabulated properties.

#include <cmath>

#include "properties/properties.h"

namespace stotab {

// Returns the first problem found, or nullopt when makeGrid can use the range.
std::optional<std::string> validateGridRange(const GridRange& range) {
  if (range.points < 2) return "a grid needs at least 2 points";
  if (range.points > kMaxGridPoints) return "a grid has at most " + std::to_string(kMaxGridPoints) + " points";
  if (!std::isfinite(range.from) || !std::isfinite(range.to)) return "the bounds must be finite numbers";
  if (range.from < 0.0) return "the lower bound must not be negative";
  // Equal bounds are refused too; NaN was already turned away above.
  if (!(range.from < range.to)) return "the lower bound must be below the upper bound";
  if (range.logarithmic && !(range.from > 0.0)) return "a logarithmic grid needs a positive lower bound";
  return std::nullopt;
}

// Expects a range that passed validateGridRange: a single point would divide by last = 0.
std::vector<double> makeGrid(const GridRange& range) {
  const auto count = static_cast<std::size_t>(range.points);
  std::vector<double> grid(count);
  const double last = static_cast<double>(count - 1);
  if (range.logarithmic) {
    const double logFrom = std::log(range.from);
    const double logRatio = std::log(range.to) - logFrom;
    // Equal steps in the logarithm: 1 to 100 with 3 points gives 1, 10, 100.
    for (std::size_t i = 0; i < count; ++i) grid[i] = std::exp(logFrom + logRatio * (static_cast<double>(i) / last));
  } else {
    const double width = range.to - range.from;
    for (std::size_t i = 0; i < count; ++i) grid[i] = range.from + width * (static_cast<double>(i) / last);
  }
  // Rounding in exp(log(x)) or in the width can miss the bounds slightly, so both ends are set
  // exactly.
  grid.front() = range.from;
  grid.back() = range.to;
  return grid;
}

}  // namespace stotab
