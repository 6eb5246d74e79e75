/*
 * Checks the spelling of a number by hand before std::from_chars converts it, so the accepted
 * forms are decided here. For a real, the scan splits the input into sign, digits and exponent,
 * rebuilds them in one uniform spelling and converts that spelling, which keeps value and text in
 * agreement. An integer is converted straight from the input.
 */
#include "records/strict_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace stotab {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns 0 when `at` is at the end or on another character, so callers can test for missing
// digits.
std::size_t digitRun(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - at;
}

}  // namespace

std::optional<StrictReal> readStrictReal(std::string_view text) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++at;
  const std::size_t whole = digitRun(text, at);
  const std::string_view wholeDigits = text.substr(at, whole);
  at += whole;
  std::string_view fraction;
  const bool point = at < text.size() && text[at] == '.';
  if (point) {
    ++at;
    const std::size_t count = digitRun(text, at);
    fraction = text.substr(at, count);
    at += count;
  }
  // Refuses "", "-" and ".", while "5." and ".5" pass because one side has digits.
  if (wholeDigits.empty() && fraction.empty()) return std::nullopt;
  std::string exponent;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' ||
                           text[at] == 'd')) {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
      if (text[at] == '-') exponent += '-';
      ++at;
    }
    const std::size_t count = digitRun(text, at);
    // An exponent letter needs digits: "5E" and "5E+" are refused, not read as 5.
    if (count == 0) return std::nullopt;
    exponent.append(text.substr(at, count));
    at += count;
  }
  if (at != text.size()) return std::nullopt;

  StrictReal real;
  if (negative) real.text += '-';
  // For example "-.5D+03" becomes "-0.5E03" with the value -500, and "5." becomes "5.0".
  real.text.append(wholeDigits.empty() ? std::string_view("0") : wholeDigits);
  if (point) real.text.append(".").append(fraction.empty() ? std::string_view("0") : fraction);
  if (!exponent.empty()) real.text.append("E").append(exponent);

  const char* first = real.text.data();
  const char* last = first + real.text.size();
  const std::from_chars_result result = std::from_chars(first, last, real.value);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(real.value)) {
    return std::nullopt;
  }
  // A number so small that it reads as a subnormal double has lost digits.
  if (real.value != 0.0 && std::fabs(real.value) < std::numeric_limits<double>::min()) {
    return std::nullopt;
  }
  return real;
}

std::optional<std::int32_t> readStrictInteger(std::string_view text) {
  std::size_t at = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
  // The second test refuses an empty text and a lone sign, and it guarantees that text[0] exists
  // below.
  if (digitRun(text, at) != text.size() - at || at == text.size()) return std::nullopt;
  std::int32_t value = 0;
  // from_chars takes a minus sign but no plus sign.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(first, last, value);
  // Digits alone do not ensure the range: "2147483648" gets this far and is refused here.
  if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
  return value;
}

}  // namespace stotab
