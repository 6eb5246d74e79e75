// Grid ranges: what is refused and why, and the points of the good ones.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "properties/properties.h"

namespace stotab {
namespace {

TEST(GridRange, RefusesWhatMakesNoGrid) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each row breaks a single rule, so the expected message doesn't depend on the order of the
  // checks, except for NaN: every ordered comparison with it is false, so a test written as !(from
  // < to) must come after the finiteness check. Equal bounds and 1000001 points sit just past
  // their limits.
  const std::vector<std::pair<GridRange, std::string>> cases = {
      {{0.0, 1.0, 1, false}, "a grid needs at least 2 points"},
      {{0.0, 1.0, -3, false}, "a grid needs at least 2 points"},
      {{0.0, 1.0, 1000001, false}, "a grid has at most 1000000 points"},
      {{1.0, 1.0, 10, false}, "the lower bound must be below the upper bound"},
      {{2.0, 1.0, 10, true}, "the lower bound must be below the upper bound"},
      {{-1.0, 1.0, 10, false}, "the lower bound must not be negative"},
      {{0.0, 1.0, 10, true}, "a logarithmic grid needs a positive lower bound"},
      {{0.0, inf, 10, false}, "the bounds must be finite numbers"},
      {{std::nan(""), 1.0, 10, false}, "the bounds must be finite numbers"}};
  for (const auto& [range, message] : cases) {
    EXPECT_EQ(validateGridRange(range), message) << range.from << ":" << range.to << ":" << range.points;
  }
  for (const GridRange& range : {kDefaultRadialGrid, kDefaultMomentumGrid, kDefaultScatteringGrid}) {
    EXPECT_EQ(validateGridRange(range), std::nullopt);
  }
}

TEST(GridRange, PointsRunFromEndToEnd) {
  // Five points make four steps of 2.0 / 4 = 0.5, all exact in binary, hence the exact comparison.
  EXPECT_EQ(makeGrid({0.0, 2.0, 5, false}), (std::vector<double>{0.0, 0.5, 1.0, 1.5, 2.0}));
  const std::vector<double> log = makeGrid({1e-3, 10.0, 5, true});
  // Fatal on a wrong size, since the lines below index the vector.
  ASSERT_EQ(log.size(), 5u);
  // The ends must equal the bounds bit for bit, with no rounding from a power or logarithm.
  EXPECT_EQ(log.front(), 1e-3);
  EXPECT_EQ(log.back(), 10.0);
  // Four steps over four decades give a ratio of 10: i = 1 is 0.01, i = 3 is 1.
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(log[i], std::pow(10.0, i - 3), 1e-15 * log[i]);
  const std::vector<double> r = makeGrid(kDefaultRadialGrid);
  EXPECT_EQ(r.size(), 1000u);
  EXPECT_EQ(r.front(), 1e-5);
  EXPECT_EQ(r.back(), 50.0);
}

}  // namespace
}  // namespace stotab
