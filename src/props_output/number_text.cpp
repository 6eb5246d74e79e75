/*
 * Formats through std::to_chars without a precision, which yields the shortest digits; numberText
 * wraps appendNumber for callers without a string of their own.
 */
#include "props_output/number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace stotab {

void appendNumber(std::string& text, double value) {
  if (std::isnan(value)) {
    text += "nan";  // to_chars may write "-nan"
    return;
  }
  // The longest shortest form has 24 characters, such as -2.2250738585072014e-308, so the result
  // always fits.
  std::array<char, 32> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  text.append(buffer.data(), end);
}

std::string numberText(double value) {
  std::string text;
  appendNumber(text, value);
  return text;
}

}  // namespace stotab
