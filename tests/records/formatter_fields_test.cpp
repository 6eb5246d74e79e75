// One data descriptor, one item, the exact field.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "formatter_recorder.h"

namespace stotab {
namespace {

using test::render;

// The expected field is a C string, so it ends at its first NUL; text with embedded NULs needs a
// test of its own.
struct FieldCase {
  const char* descriptor;
  Item item;
  const char* field;
};

void expectFields(const std::vector<FieldCase>& cases) {
  for (const auto& c : cases) {
    // "F12.6" becomes the format "(F12.6)". Comparing the whole vector also fails a case that
    // yields no record or more than one.
    const std::string format = std::string("(") + c.descriptor + ")";
    EXPECT_EQ(render(format, {c.item}), std::vector<std::string>{c.field})
        << c.descriptor << " of case \"" << c.field << "\"";
  }
}

// NaN cases are given as bit patterns because their sign and fraction bits decide which text is
// shown.
double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// The sign takes a column: -10 needs three, so I2 gives asterisks, and the smallest 32-bit integer
// needs I11.
TEST(FormatterFields, IntegerRightJustifiedOrAsterisks) {
  expectFields({
      {"I2", 7, " 7"},
      {"I2", -5, "-5"},
      {"I2", 0, " 0"},
      {"I5", -7, "   -7"},
      {"I2", 123, "**"},
      {"I2", -10, "**"},
      {"I1", 10, "*"},
      {"I2", 100, "**"},
      {"I11", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {"I10", std::numeric_limits<std::int32_t>::min(), "**********"},
      {"I10", std::numeric_limits<std::int32_t>::max(), "2147483647"},
  });
}

// Rounding comes before the width check: 99999.9999996 becomes 100000.000000, 13 columns for
// F12.6. A zero before the point appears only when there are no decimals. The minus goes when the
// shown digits are all zero: in F4.1, -0.04 gives .0 but -0.05 gives -.1.
TEST(FormatterFields, FixedPoint) {
  expectFields({
      {"F12.6", -0.5, "    -.500000"},
      {"F12.6", 0.0, "     .000000"},
      {"F12.6", -0.0, "     .000000"},
      {"F12.6", 1.0, "    1.000000"},
      {"F12.6", 9.9999996, "   10.000000"},
      {"F12.6", 0.0000006, "     .000001"},
      {"F12.6", -0.0000001, "     .000000"},
      {"F16.8", -7432.7269, "  -7432.72690000"},
      {"F6.1", 54.0, "  54.0"},
      {"F5.0", 0.3, "   0."},
      {"F5.0", 0.7, "   1."},
      {"F5.0", -0.3, "   0."},
      {"F5.0", -0.7, "  -1."},
      {"F12.6", 123456.7, "************"},
      {"F14.8", 1234567.0, "**************"},
      // The 17-digit string 10000350000000000 rounds half away to six digits.
      {"F12.6", 0.1000035, "     .100004"},
      {"F12.6", 1e-9, "     .000000"},  // below 10^-(d+1)
      {"F12.6", -1e-300, "     .000000"},
      {"F4.1", -0.04, "  .0"},
      {"F4.1", -0.05, " -.1"},
      {"F12.6", 99999.9999996, "************"},  // the carry makes it too wide
      {"F8.6", -0.5, "-.500000"},  // exactly fills the field
      {"F7.6", -0.5, "*******"},   // one column short
      {"F3.1", 0.25, " .3"},
      // Digits past the 16th are shown as zeros.
      {"F30.20", 0.1, "         .10000000000000000000"},
      {"F25.2", 12345678901234567890.0, "  12345678901234570000.00"},
  });
}

// The first nonzero digit follows the point, so 1.0 is .1000E+01. A three-digit exponent takes the
// place of the E, which keeps the exponent part four columns wide.
TEST(FormatterFields, ExponentForm) {
  expectFields({
      {"E12.4", 0.000123, "   .1230E-03"},
      {"E12.4", 0.0, "   .0000E+00"},
      {"E12.4", -0.0, "   .0000E+00"},
      {"E12.4", 1.0, "   .1000E+01"},
      {"E12.4", 0.99996, "   .1000E+01"},
      {"E12.4", -2.3e-9, "  -.2300E-08"},
      {"E12.4", -1e-120, "  -.1000-119"},
      {"E12.4", 1e100, "   .1000+101"},
      {"E12.4", 1e99, "   .1000+100"},   // the carry moves it to three digits
      {"E12.4", 9.9e-100, "   .9900E-99"},
      {"E12.4", 123456.7, "   .1235E+06"},
      {"E8.4", -1.0, "********"},
      {"E9.4", 1.0, ".1000E+01"},
      {"E25.20", 0.1, ".10000000000000000000E+00"},
  });
}

// Short text is padded on the left, long text keeps its leftmost characters, and a bare A takes
// the text's own length, trailing blanks included.
TEST(FormatterFields, TextJustifiedOrCut) {
  // Must outlive the call below, since the case holds a pointer into it.
  const std::string eighty(80, 'x');
  expectFields({
      {"A1", "p", "p"},
      {"A2", "p", " p"},
      {"A3", "abcdef", "abc"},
      {"A", "ab ", "ab "},
      {"A5", "ab   ", "ab   "},
      {"A4", "", "    "},
      {"A", "", ""},
      {"A80", eighty, eighty.c_str()},
  });
}

TEST(FormatterFields, BytesOfTextAreCopiedUnchanged) {
  // The explicit length is needed: the literal starts with a NUL, where a plain C string would
  // end.
  const std::string bytes("\0\xff\r\n", 4);
  EXPECT_EQ(render("(A)", {bytes}), std::vector<std::string>{bytes});
  EXPECT_EQ(render("(A6)", {bytes}), std::vector<std::string>{"  " + bytes});
}

// The class text starts at the left, is filled with dots or cut to the width, and shows no sign
// for -inf. A clear top fraction bit (0x7FF4...) means signalling; the negative quiet NaN with no
// other fraction bit set is IND.
TEST(FormatterFields, NonFiniteValuesShowTheirClass) {
  const double inf = std::numeric_limits<double>::infinity();
  expectFields({
      {"F12.6", inf, "1#INF......."},
      {"E12.4", -inf, "1#INF......."},
      {"F3.1", inf, "1#I"},
      {"F5.1", inf, "1#INF"},
      {"F12.6", fromBits(0xFFF8000000000000u), "1#IND......."},
      {"E6.1", fromBits(0xFFF8000000000000u), "1#IND."},
      {"F6.1", fromBits(0x7FF8000000000000u), "1#QNAN"},
      {"F5.1", fromBits(0xFFF8000000000001u), "1#QNA"},
      {"F8.1", fromBits(0x7FF4000000000000u), "1#SNAN.."},
      {"E12.4", fromBits(0xFFF0000000000001u), "1#SNAN......"},
  });
}

#if defined(__x86_64__)
// x86-64 division yields the NaN with its sign bit set; other processors may give a positive one,
// shown as QNAN.
TEST(FormatterFields, ZeroOverZeroIsTheIndefiniteValue) {
  // volatile keeps the compiler from folding the division, so the processor produces the NaN at
  // run time.
  volatile double zero = 0.0;
  EXPECT_EQ(render("(F8.2)", {zero / zero}), std::vector<std::string>{"1#IND..."});
}
#endif

}  // namespace
}  // namespace stotab
