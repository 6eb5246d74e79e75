#pragma once
// Decimal digits of a double for the real-number fields.
//
// A magnitude is written as 0.D1D2...Dn x 10^exponent with D1 not zero. The
// digits come from the exact binary value, cut to 17 significant digits that
// are rounded on the 18th digit alone; fields then round that string again to
// the number of digits they show.

#include <array>

namespace stotab::digits {

struct DecimalDigits {
  std::array<char, 18> digit{};  // ASCII '0'..'9', the first `count` are used
  int count = 0;                 // 0 to 17; no trailing zeros
  int exponent = 0;              // P in 0.D1D2... x 10^P
};

// The first 17 significant digits of the exact value of `magnitude`, rounded
// up when the 18th digit is 5 or more, trailing zeros removed. A carry out of
// the first digit gives the single digit 1 and raises the exponent by one.
// `magnitude` must be finite and not negative; zero gives the digit 0 with
// exponent 0.
DecimalDigits significantDigits(double magnitude);

// Rounds `digits` half away from zero to `n` digits (n >= 0), or to 16 when n
// is larger than 16. A string with no more digits than that is returned as it
// stands. For n = 0 a first digit of 5 or more becomes the digit 1 with the
// exponent raised by one, and 4 or less leaves no digit at all.
DecimalDigits roundToDigits(const DecimalDigits& digits, int n);

}  // namespace stotab::digits
