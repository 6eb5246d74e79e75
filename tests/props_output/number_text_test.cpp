// Every number the CSV and the tables print reads back to the same double:
// the shortest digits of std::to_chars.

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "props_output/number_text.h"

namespace stotab {
namespace {

std::vector<double> awkwardDoubles() {
  // The list covers both zeros, the subnormals and their border with the normal numbers, and the
  // largest finite values. 9007199254740993 is 2^53 + 1, which no double holds: it lies halfway
  // between two and rounds to 9007199254740992.
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                1.0 / 3.0,
                                2.0 / 3.0,
                                1e-5,
                                5e-324,
                                -5e-324,
                                DBL_MIN,
                                DBL_MIN / 3.0,
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_EPSILON,
                                1.0 + DBL_EPSILON,
                                9007199254740993.0,
                                123456789012345678.0,
                                0.5291772109030000,
                                1e23,
                                8.41e21,
                                5e-310,
                                2.2250738585072011e-308,
                                1.7976931348623157e308};
  // The seed is fixed and the standard defines this generator's output, so each run tests the same
  // numbers.
  std::mt19937_64 bits(20261221);
  while (values.size() < 20000) {
    // Random bits spread the values evenly over the exponents, which a uniform distribution over a
    // range would not. One pattern in 2048 is an infinity or a NaN and is skipped.
    const double value = std::bit_cast<double>(bits());
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

// Comparing bits tells -0.0 from 0.0, which == does not.
std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST(NumberText, ShortestTextReadsBackToTheSameDouble) {
  for (const double value : awkwardDoubles()) {
    const std::string text = numberText(value);
    // ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(bitsOf(std::strtod(text.c_str(), nullptr)), bitsOf(value)) << text;
  }
  // A zero keeps its sign but a NaN loses it. 1e-05 has five characters against seven for 0.00001,
  // and its exponent has two digits because to_chars writes at least two.
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.1, "0.1"},
               {1e-5, "1e-05"},
               {-0.0, "-0"},
               {std::numeric_limits<double>::quiet_NaN(), "nan"},
               {-std::numeric_limits<double>::quiet_NaN(), "nan"},
               {std::numeric_limits<double>::infinity(), "inf"},
               {-std::numeric_limits<double>::infinity(), "-inf"}};
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text);
}

}  // namespace
}  // namespace stotab
