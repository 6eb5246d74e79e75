// The digit strings behind the real-number fields: 17 significant digits of
// the exact value rounded on the 18th alone, then rounding to the shown digits.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "records/decimal_digits.h"

namespace stotab::digits {
namespace {

std::string text(const DecimalDigits& d) {
  return std::string(d.digit.data(), static_cast<std::size_t>(d.count));
}

DecimalDigits make(std::string_view digits, int exponent) {
  DecimalDigits d;
  for (std::size_t i = 0; i < digits.size(); ++i) d.digit[i] = digits[i];
  d.count = static_cast<int>(digits.size());
  d.exponent = exponent;
  return d;
}

struct SignificantCase {
  const char* name;
  double value;
  const char* digits;
  int exponent;
};

TEST(FormatterDigits, SeventeenDigitsOfTheExactValueRoundedOnTheEighteenth) {
  const SignificantCase cases[] = {
      {"zero", 0.0, "0", 0},
      {"one", 1.0, "1", 1},
      {"half", 0.5, "5", 0},
      // 0.1000000000000000055...: the 18th digit 5 rounds the 17 up.
      {"tenth", 0.1, "10000000000000001", 0},
      // 0.10000349999999999951...: 1000034999999999|99 becomes 10000350000000000.
      {"issue case 0.1000035", 0.1000035, "1000035", 0},
      // 2^-25 = 0.298023223876953125e-7 exactly: a tie on the 18th digit rounds up.
      {"2^-25", std::ldexp(1.0, -25), "29802322387695313", -7},
      // 123456.69999999999708...: the carry runs through the nines.
      {"123456.7", 123456.7, "1234567", 6},
      // 0.99999999999999999887e-79: the carry leaves the first digit.
      {"1e-79", 1e-79, "1", -78},
      {"1e23", 1e23, "99999999999999992", 23},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "49406564584124654",
       -323},
      {"largest double", std::numeric_limits<double>::max(), "17976931348623157", 309},
  };
  for (const auto& c : cases) {
    const DecimalDigits d = significantDigits(c.value);
    EXPECT_EQ(text(d), c.digits) << c.name;
    EXPECT_EQ(d.exponent, c.exponent) << c.name;
  }
}

struct RoundCase {
  const char* digits;
  int exponent;
  int n;
  const char* rounded;
  int roundedExponent;
};

TEST(FormatterDigits, RoundsHalfAwayFromZeroToAtMostSixteenDigits) {
  const RoundCase cases[] = {
      {"1000035", 0, 6, "100004", 0},
      {"1000034", 0, 6, "100003", 0},
      {"123", 2, 5, "123", 2},    // shorter than asked: unchanged
      {"123", 2, 3, "123", 2},
      {"99996", 0, 4, "1", 1},    // carry out of the first digit
      {"1995", 3, 3, "2", 3},     // trailing zeros of the carry dropped
      {"5", 0, 0, "1", 1},        // N = 0, first digit 5: a carry
      {"4999", 0, 0, "", 0},      // N = 0, first digit 4: nothing left
      {"12345678901234567", 20, 22, "1234567890123457", 20},  // 16 digits at most
      {"19999999999999999", 3, 17, "2", 3},
      {"12345678901234564", 5, 40, "1234567890123456", 5},
  };
  for (const auto& c : cases) {
    const DecimalDigits d = roundToDigits(make(c.digits, c.exponent), c.n);
    EXPECT_EQ(text(d), c.rounded) << c.digits << " to " << c.n;
    EXPECT_EQ(d.exponent, c.roundedExponent) << c.digits << " to " << c.n;
  }
}

}  // namespace
}  // namespace stotab::digits
