#pragma once
// Integer powers of doubles by repeated squaring.

namespace stotab::terms {

// x^n for n >= 0: at most 2 log2(n) roundings, a few times faster than pow.
inline double integerPower(double x, int n) {
  double result = 1.0;
  double square = x;
  while (n > 0) {
    if (n & 1) result *= square;
    n >>= 1;
    if (n > 0) square *= square;
  }
  return result;
}

}  // namespace stotab::terms
