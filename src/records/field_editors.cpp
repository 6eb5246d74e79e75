#include "records/field_editors.h"

#include <bit>
#include <cmath>

#include "records/decimal_digits.h"

namespace stotab::fields {

namespace {

using digits::DecimalDigits;

// Not-a-number classes by their bit patterns. The indefinite value is the
// quiet NaN that x86-64 produces for 0.0/0.0: sign set, only the top fraction
// bit set.
constexpr std::uint64_t kExponentMask = 0x7FF0000000000000u;
constexpr std::uint64_t kFractionMask = 0x000FFFFFFFFFFFFFu;
constexpr std::uint64_t kQuietBit = 0x0008000000000000u;
constexpr std::uint64_t kIndefinite = 0xFFF8000000000000u;

std::string_view nonFiniteClass(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if ((bits & kFractionMask) == 0) return "1#INF";
  if (bits == kIndefinite) return "1#IND";
  return (bits & kQuietBit) != 0 ? "1#QNAN" : "1#SNAN";
}

bool isNonFinite(double value) {
  return (std::bit_cast<std::uint64_t>(value) & kExponentMask) == kExponentMask;
}

// The class name left-justified and filled with '.', or cut to the width.
void appendNonFinite(std::string& out, double value, int width) {
  const std::string_view name = nonFiniteClass(value);
  const auto w = static_cast<std::size_t>(width);
  if (name.size() >= w) {
    out.append(name.substr(0, w));
  } else {
    out.append(name);
    out.append(w - name.size(), '.');
  }
}

// Significant digit `index` (1-based) of `d`; positions outside the string are 0.
char digitAt(const DecimalDigits& d, int index) {
  return index >= 1 && index <= d.count ? d.digit[static_cast<std::size_t>(index - 1)] : '0';
}

// Right-justifies a shown text of `length` characters: blanks before it, or
// asterisks in place of the whole field when it is too long. Returns false
// when the field was filled with asterisks.
bool startField(std::string& out, std::size_t length, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (length > w) {
    out.append(w, '*');
    return false;
  }
  out.append(w - length, ' ');
  return true;
}

}  // namespace

void appendInteger(std::string& out, std::int32_t value, int width) {
  const bool negative = value < 0;
  // Unsigned negation keeps -2147483648 defined.
  std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char text[10];
  std::size_t length = 0;
  do {
    text[sizeof text - 1 - length] = static_cast<char>('0' + magnitude % 10u);
    ++length;
    magnitude /= 10u;
  } while (magnitude != 0u);
  if (!startField(out, length + (negative ? 1 : 0), width)) return;
  if (negative) out.push_back('-');
  out.append(text + sizeof text - length, length);
}

void appendFixed(std::string& out, double value, int width, int decimals) {
  if (isNonFinite(value)) {
    appendNonFinite(out, value, width);
    return;
  }
  bool negative = std::signbit(value);
  DecimalDigits d;  // no digits: the field shows zero
  if (value != 0.0) {
    d = digits::significantDigits(std::fabs(value));
    if (d.exponent < -decimals) {
      d = DecimalDigits{};
    } else {
      d = digits::roundToDigits(d, d.exponent + decimals);
    }
  }
  if (d.count == 0) {
    negative = false;
    d.exponent = 0;
  }
  const int integerDigits = d.exponent > 0 ? d.exponent : 0;
  if (integerDigits == 0 && decimals == 0) {
    // Nothing to show on either side of the point.
    if (startField(out, 2, width)) out.append("0.");
    return;
  }
  const std::size_t length = (negative ? 1u : 0u) + static_cast<std::size_t>(integerDigits) +
                             1u + static_cast<std::size_t>(decimals);
  if (!startField(out, length, width)) return;
  if (negative) out.push_back('-');
  for (int i = 1; i <= integerDigits; ++i) out.push_back(digitAt(d, i));
  out.push_back('.');
  for (int k = 1; k <= decimals; ++k) out.push_back(digitAt(d, d.exponent + k));
}

void appendExponent(std::string& out, double value, int width, int decimals) {
  if (isNonFinite(value)) {
    appendNonFinite(out, value, width);
    return;
  }
  bool negative = std::signbit(value);
  DecimalDigits d;  // zero: no digits, exponent 0
  if (value != 0.0) {
    d = digits::roundToDigits(digits::significantDigits(std::fabs(value)), decimals);
  }
  if (d.count == 0) negative = false;

  const int power = d.exponent;
  const bool threeDigits = power > 99 || power < -99;
  const std::size_t length = (negative ? 1u : 0u) + 1u + static_cast<std::size_t>(decimals) + 4u;
  if (!startField(out, length, width)) return;
  if (negative) out.push_back('-');
  out.push_back('.');
  for (int k = 1; k <= decimals; ++k) out.push_back(digitAt(d, k));
  if (!threeDigits) out.push_back('E');
  out.push_back(power < 0 ? '-' : '+');
  const unsigned magnitude = static_cast<unsigned>(power < 0 ? -power : power);
  if (threeDigits) out.push_back(static_cast<char>('0' + magnitude / 100u));
  out.push_back(static_cast<char>('0' + magnitude / 10u % 10u));
  out.push_back(static_cast<char>('0' + magnitude % 10u));
}

void appendText(std::string& out, std::string_view text, int width) {
  if (width < 0) {
    out.append(text);
    return;
  }
  const auto w = static_cast<std::size_t>(width);
  if (w > text.size()) {
    out.append(w - text.size(), ' ');
    out.append(text);
  } else {
    out.append(text.substr(0, w));
  }
}

}  // namespace stotab::fields
