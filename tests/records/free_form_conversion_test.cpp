// Conversion of single values into an integer or a real destination: the
// accepted forms, the range limits and the 25-significant-digit rule.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "free_form_fixture.h"
#include "core/fatal.h"

namespace stotab {
namespace {

using test::Outcome;
using test::readOnce;

// Feeds single values to a free-form request with one destination and checks the status and what
// was stored. Each table goes through checkValues, which puts the value on a line of its own in a
// new file and reads it with readOnce, so no row can affect another. A failed conversion must
// leave the destination alone, which the fixture shows as "kept"; the tables therefore check both
// the error number and that nothing was stored.
struct ValueCase {
  std::string text;
  Outcome expected;  // one destination
};

// The text is cut to 60 characters in the trace because some values run to hundreds of digits.
void checkValues(const char* kind, const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "value \"" << c.text.substr(0, 60) << '"');
    EXPECT_EQ(readOnce(c.text + "\n", kind), c.expected);
  }
}

// The range is that of a signed 32-bit integer, so 2147483648 fails while -2147483648 is stored.
// Leading zeros do not count towards it. A decimal point or an exponent makes the form wrong even
// where the value is whole, as in 26.0.
TEST(FreeFormConversion, DecimalIntegers) {
  checkValues("i", {
      {"0", {0, "0"}},
      {"+5", {0, "5"}},
      {"-5", {0, "-5"}},
      {"007", {0, "7"}},
      {"-0", {0, "0"}},
      {"2147483647", {0, "2147483647"}},
      {"-2147483648", {0, "-2147483648"}},
      {"0000000000000000000000002147483647", {0, "2147483647"}},
      {"+", {0, "0"}},  // a sign alone
      {"-", {0, "0"}},
      {"2147483648", {errc::kIntegerRange, "kept"}},
      {"-2147483649", {errc::kIntegerRange, "kept"}},
      {"99999999999999999999999", {errc::kIntegerRange, "kept"}},
      {"26.0", {errc::kNotAnInteger, "kept"}},
      {"26.", {errc::kNotAnInteger, "kept"}},
      {"1E5", {errc::kNotAnInteger, "kept"}},
      {"12a", {errc::kNotAnInteger, "kept"}},
      {"1+2", {errc::kNotAnInteger, "kept"}},
      {"--1", {errc::kNotAnInteger, "kept"}},
      {"+-", {errc::kNotAnInteger, "kept"}},
      {"99999999999999999999x", {errc::kNotAnInteger, "kept"}},  // the form before the range
  });
}

// The digits may fill 32 unsigned bits and are stored as that bit pattern: 16#FFFFFFFF becomes -1,
// and 10#2147483648 becomes -2147483648 although the same digits without a radix are out of range.
// The first value refused is 2^32. A bare # means base 16, the radix runs from 2 to 36, and digits
// may be in either case: 36#Zz is 35 * 36 + 35 = 1295.
TEST(FreeFormConversion, RadixIntegers) {
  checkValues("i", {
      {"16#FF", {0, "255"}},
      {"#ff", {0, "255"}},
      {"2#1011", {0, "11"}},
      {"8#777", {0, "511"}},
      {"36#Zz", {0, "1295"}},
      {"10#2147483648", {0, "-2147483648"}},
      {"16#7FFFFFFF", {0, "2147483647"}},
      {"16#80000000", {0, "-2147483648"}},
      {"16#FFFFFFFF", {0, "-1"}},
      {"2#11111111111111111111111111111111", {0, "-1"}},
      {"#00000000000000000000000000001", {0, "1"}},
      {"16#100000000", {errc::kIntegerRange, "kept"}},
      {"10#4294967296", {errc::kIntegerRange, "kept"}},
      {"#", {errc::kNotAnInteger, "kept"}},
      {"16#", {errc::kNotAnInteger, "kept"}},
      {"1#0", {errc::kNotAnInteger, "kept"}},
      {"37#1", {errc::kNotAnInteger, "kept"}},
      {"0#1", {errc::kNotAnInteger, "kept"}},
      {"2#2", {errc::kNotAnInteger, "kept"}},
      {"16#G", {errc::kNotAnInteger, "kept"}},
      {"-16#FF", {errc::kNotAnInteger, "kept"}},  // no sign before r#
      {"+#FF", {errc::kNotAnInteger, "kept"}},
      {"16#-1", {errc::kNotAnInteger, "kept"}},
      {"16#F#F", {errc::kNotAnInteger, "kept"}},
  });
}

// The exponent follows E or D in either case, or just a sign: 1.5+3 is 1500 and -1-3 is -0.001.
// The mantissa needs at least one digit, so a sign alone is refused here although it reads as 0
// for an integer. Names and hexadecimal forms that C library conversions take, such as inf and
// 0x1p3, are refused.
TEST(FreeFormConversion, RealForms) {
  checkValues("r", {
      {"26", {0, "26"}},
      {"26.", {0, "26"}},
      {"+1.5", {0, "1.5"}},
      {"-1.5", {0, "-1.5"}},
      {"1.5E3", {0, "1500"}},
      {"1.5e+3", {0, "1500"}},
      {"1.5d3", {0, "1500"}},
      {"1.5D-03", {0, "0.0015"}},
      {"1.5+3", {0, "1500"}},
      {"-1-3", {0, "-0.001"}},
      {"+.5E1", {0, "5"}},
      {"0.1", {0, "0.1"}},
      {"-7432.7269", {0, "-7432.7269"}},
      {"0.0", {0, "0"}},
      {"-0.0", {0, "-0"}},
      {"1.5E", {errc::kNotAReal, "kept"}},
      {"1.5E+", {errc::kNotAReal, "kept"}},
      {"1.5-", {errc::kNotAReal, "kept"}},
      {"1.5E--3", {errc::kNotAReal, "kept"}},
      {"1.5+-3", {errc::kNotAReal, "kept"}},
      {"1.5E3.0", {errc::kNotAReal, "kept"}},
      {"1.5E3E4", {errc::kNotAReal, "kept"}},
      {"1.5Q3", {errc::kNotAReal, "kept"}},
      {"1..5", {errc::kNotAReal, "kept"}},
      {"1.5.", {errc::kNotAReal, "kept"}},
      {".", {errc::kNotAReal, "kept"}},
      {".E5", {errc::kNotAReal, "kept"}},
      {"E5", {errc::kNotAReal, "kept"}},
      {"+", {errc::kNotAReal, "kept"}},  // a sign alone
      {"-", {errc::kNotAReal, "kept"}},
      {"inf", {errc::kNotAReal, "kept"}},
      {"nan", {errc::kNotAReal, "kept"}},
      {"0x1p3", {errc::kNotAReal, "kept"}},
      {"#FF", {errc::kNotAReal, "kept"}},
      {"16#FF", {errc::kNotAReal, "kept"}},
  });
}

// Too large is an error, too small is not: 1E400 fails, while 1E-400 gives zero with status 0 and
// keeps its sign. The limit applies after rounding, so ...158E308 still yields the largest double
// and ...159E308 does not. The two values near 2.47E-324 lie on either side of half the smallest
// denormal. A zero mantissa gives zero whatever the exponent.
TEST(FreeFormConversion, RealRange) {
  checkValues("r", {
      {"1.7976931348623157E308", {0, "1.7976931348623157e+308"}},
      {"1.7976931348623158E308", {0, "1.7976931348623157e+308"}},
      {"1.7976931348623159E308", {errc::kRealRange, "kept"}},
      {"-1E400", {errc::kRealRange, "kept"}},
      {"1E2147483648", {errc::kRealRange, "kept"}},
      {"1E99999999999999999999999", {errc::kRealRange, "kept"}},
      {"1" + std::string(400, '0'), {errc::kRealRange, "kept"}},
      {"4.9E-324", {0, "5e-324"}},  // denormals are kept
      {"1E-310", {0, "1e-310"}},
      {"2.4703282292062328E-324", {0, "5e-324"}},
      {"2.4703282292062327E-324", {0, "0"}},
      {"-1E-400", {0, "-0"}},
      {"1E-99999999999999999999999", {0, "0"}},
      {"0E99999999999999999999999", {0, "0"}},
      {"0." + std::string(400, '0') + "1", {0, "0"}},
  });
}

// Digits past the 25th act as zeros but keep their places. In the 28-digit row, ...077697 is taken
// as ...077000, which is below the tie and rounds down to 2^90; ...078000 differs within the first
// 25 digits, lies above the tie and rounds up.
TEST(FreeFormConversion, TwentyFiveSignificantDigits) {
  // 1 + 2^-53 = 1.000000000000000111022302462515654..., the tie between 1 and
  // the next double. Its first 25 digits lie below the tie and round to 1, the
  // 25 digits ...303 above it; a 26th digit 9 does not count.
  checkValues("r", {
      {"1.000000000000000111022302", {0, "1"}},
      {"1.000000000000000111022303", {0, "1.0000000000000002"}},
      {"1.0000000000000001110223029", {0, "1"}},
      {"1.00000000000000011102230299999999999", {0, "1"}},
      // Leading zeros are not significant.
      {"000000000000001.000000000000000111022303", {0, "1.0000000000000002"}},
      {"0.0001000000000000000111022303E4", {0, "1.0000000000000002"}},
      // Digits beyond the 25th still count for the magnitude.
      {"10000000000000001110223029E-25", {0, "1"}},
      {"1" + std::string(399, '0') + "E-399", {0, "1"}},
      // 2^90 + 2^37 = 1237940039285380412338077696 is the tie between 2^90 and
      // the next double; one more in the 28th digit does not lift it.
      {"1237940039285380412338077697", {0, "1.2379400392853803e+27"}},
      {"1237940039285380412338078000", {0, "1.2379400392853805e+27"}},
  });
}

}  // namespace
}  // namespace stotab
