#include "records/value_conversion.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <system_error>

#include "core/fatal.h"

namespace stotab {

namespace {

// Digits beyond this many significant ones count only for the magnitude.
constexpr std::size_t kSignificantDigits = 25;
// Exponents are accumulated up to this bound; anything beyond it is far outside
// the range of a double either way.
constexpr std::int64_t kExponentBound = 1'000'000'000;
// A decimal magnitude (the number of digits before the point of the normalised
// value) beyond these bounds needs no conversion: overflow above, zero below.
constexpr std::int64_t kOverflowMagnitude = 400;
constexpr std::int64_t kUnderflowMagnitude = -400;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

// The value of `c` as a digit of radix 36, or 36 when it is none.
unsigned digitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10;
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10;
  return 36;
}

// r#digits, or #digits for radix 16, read as a 32-bit unsigned pattern. The
// form is checked in full before the range.
int convertRadix(std::string_view radixText, std::string_view digits, std::int32_t& out) {
  unsigned radix = 16;
  if (!radixText.empty()) {
    radix = 0;
    for (const char c : radixText) {
      if (!isDigit(c)) return errc::kNotAnInteger;
      radix = std::min(radix * 10 + digitValue(c), 37u);
    }
    if (radix < 2 || radix > 36) return errc::kNotAnInteger;
  }
  if (digits.empty()) return errc::kNotAnInteger;
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (const char c : digits) {
    const unsigned digit = digitValue(c);
    if (digit >= radix) return errc::kNotAnInteger;
    if (!tooLarge) {
      value = value * radix + digit;
      tooLarge = value > 0xFFFF'FFFFu;
    }
  }
  if (tooLarge) return errc::kIntegerRange;
  out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return 0;
}

int convertDecimal(std::string_view text, std::int32_t& out) {
  bool negative = false;
  if (isSign(text.front())) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  constexpr std::uint64_t kLimit = 2147483648u;  // magnitude of the most negative value
  std::uint64_t magnitude = 0;
  for (const char c : text) {
    if (!isDigit(c)) return errc::kNotAnInteger;
    magnitude = std::min(magnitude * 10 + digitValue(c), kLimit + 1);
  }
  if (magnitude > (negative ? kLimit : kLimit - 1)) return errc::kIntegerRange;
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  out = static_cast<std::int32_t>(bits);
  return 0;
}

}  // namespace

bool opensConstant(std::string_view text) {
  return !text.empty() && (text.front() == '\'' || text.front() == '"' || text.front() == '(');
}

int convertInteger(std::string_view text, std::int32_t& out) {
  if (text.empty()) return errc::kNotAnInteger;
  if (opensConstant(text)) return errc::kNotANumber;
  const std::size_t hash = text.find('#');
  if (hash != std::string_view::npos) {
    return convertRadix(text.substr(0, hash), text.substr(hash + 1), out);
  }
  return convertDecimal(text, out);
}

int convertReal(std::string_view text, double& out) {
  if (opensConstant(text)) return errc::kNotANumber;
  const std::size_t size = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < size && isSign(text[i])) {
    negative = text[i] == '-';
    ++i;
  }

  // Mantissa: the value is digits * 10^scale, with at most 25 digits kept from
  // the first non-zero one on.
  char digits[kSignificantDigits];
  std::size_t kept = 0;
  std::int64_t scale = 0;
  bool anyDigit = false;
  bool point = false;
  for (; i < size; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (point) return errc::kNotAReal;
      point = true;
      continue;
    }
    if (!isDigit(c)) break;
    anyDigit = true;
    if (kept == 0 && c == '0') {
      if (point) --scale;
    } else if (kept < kSignificantDigits) {
      digits[kept++] = c;
      if (point) --scale;
    } else if (!point) {
      ++scale;
    }
  }
  if (!anyDigit) return errc::kNotAReal;

  // Exponent: a letter E, e, D or d with an optional sign, or a bare sign, and
  // then at least one digit up to the end of the value.
  std::int64_t exponent = 0;
  if (i < size) {
    const char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
    } else if (!isSign(c)) {
      return errc::kNotAReal;
    }
    bool exponentNegative = false;
    if (i < size && isSign(text[i])) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    if (i == size) return errc::kNotAReal;
    for (; i < size; ++i) {
      if (!isDigit(text[i])) return errc::kNotAReal;
      exponent = std::min<std::int64_t>(exponent * 10 + digitValue(text[i]), kExponentBound);
    }
    if (exponentNegative) exponent = -exponent;
  }

  const double zero = negative ? -0.0 : 0.0;
  if (kept == 0) {
    out = zero;
    return 0;
  }
  const std::int64_t power = scale + exponent;
  const std::int64_t magnitude = power + static_cast<std::int64_t>(kept);
  if (magnitude > kOverflowMagnitude) return errc::kRealRange;
  if (magnitude < kUnderflowMagnitude) {
    out = zero;
    return 0;
  }

  // "[-]digits e power": at most 1 + 25 + 1 + 4 characters.
  char buffer[40];
  char* end = buffer;
  if (negative) *end++ = '-';
  end = std::copy(digits, digits + kept, end);
  *end++ = 'e';
  end = std::to_chars(end, buffer + sizeof buffer, power).ptr;

  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(buffer, end, value);
  if (ec == std::errc::result_out_of_range) {
    // The value is left alone on a range error: too large is unreadable, too
    // small rounds to zero.
    if (magnitude > 0) return errc::kRealRange;
    out = zero;
    return 0;
  }
  if (ec != std::errc() || ptr != end) return errc::kNotAReal;
  out = value;
  return 0;
}

}  // namespace stotab
