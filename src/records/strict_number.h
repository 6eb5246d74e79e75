#pragma once
// Numbers of tables written by people and other programs, read strictly: the
// text is a number as written, or it is refused. Nothing is guessed: no
// blanks, no text after the number, no "inf" or "nan", no value beyond the
// range of a double, no digits dropped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stotab {

// A decimal number: an optional sign, digits with an optional decimal point
// (a leading or trailing point included, "-.1833186", "5."; at least one
// digit), and an optional exponent (E, e, D or d, an optional sign, digits).
struct StrictReal {
  double value = 0.0;
  // The same number written for our own files: a sign only when negative, a
  // digit before the point ("-0.1833186"), the exponent with E ("1.5E-03").
  std::string text;
};

// The number, or nullopt when `text` is not one of the form above or its
// value is not a finite normal double (or zero).
std::optional<StrictReal> readStrictReal(std::string_view text);

// An optional sign and decimal digits, within the 32-bit range.
std::optional<std::int32_t> readStrictInteger(std::string_view text);

}  // namespace stotab
