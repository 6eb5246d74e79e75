#include "records/decimal_digits.h"

#include <charconv>
#include <system_error>

namespace stotab::digits {

namespace {

// Every double has a finite decimal expansion of at most 767 significant
// digits, so scientific notation with 766 digits after the point is exact.
constexpr int kExactPrecision = 766;

// Cuts `d` to `n` digits, raising the last kept digit when digit n+1 is 5 or
// more, then drops trailing zeros.
void roundInPlace(DecimalDigits& d, int n) {
  if (d.count <= n) return;
  const bool up = d.digit[static_cast<std::size_t>(n)] >= '5';
  d.count = n;
  if (up) {
    int i = n - 1;
    while (i >= 0 && d.digit[static_cast<std::size_t>(i)] == '9') {
      d.digit[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      d.digit[0] = '1';
      d.count = 1;
      d.exponent += 1;
    } else {
      d.digit[static_cast<std::size_t>(i)] += 1;
    }
  }
  while (d.count > 0 && d.digit[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
}

}  // namespace

DecimalDigits significantDigits(double magnitude) {
  DecimalDigits d;
  if (magnitude == 0.0) {
    d.digit[0] = '0';
    d.count = 1;
    return d;
  }
  // "D.DDDD...e[+-]XXX": the first digit, the point, 766 digits, the exponent.
  char text[kExactPrecision + 16];
  const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, kExactPrecision);
  d.digit[0] = text[0];
  for (std::size_t i = 1; i < d.digit.size(); ++i) d.digit[i] = text[i + 1];
  d.count = static_cast<int>(d.digit.size());

  const char* e = text + 2 + kExactPrecision;  // at 'e'
  ++e;
  if (*e == '+') ++e;
  int power = 0;
  std::from_chars(e, result.ptr, power);
  d.exponent = power + 1;  // D.DDD x 10^power = 0.DDDD x 10^(power+1)

  roundInPlace(d, 17);
  return d;
}

DecimalDigits roundToDigits(const DecimalDigits& digits, int n) {
  DecimalDigits d = digits;
  roundInPlace(d, n > 16 ? 16 : n);
  return d;
}

}  // namespace stotab::digits
