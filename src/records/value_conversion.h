#pragma once
// Conversion of one free-form value text to an integer or a real.
//
// The text is a whole value as the free-form reader cut it out of a line: no
// blanks, tabs, commas or slashes, and not empty. Each function returns 0 and
// stores the value, or returns the errc number of the reason it is unreadable
// and leaves `out` alone.

#include <cstdint>
#include <string_view>

namespace stotab {

// An optional sign and decimal digits in the 32-bit range (a sign alone reads
// as 0), or the radix forms r#digits (r from 2 to 36) and #digits (radix 16),
// whose digits are a 32-bit unsigned pattern.
int convertInteger(std::string_view text, std::int32_t& out);

// An optional sign, digits with an optional decimal point, and an optional
// exponent (E, e, D or d with an optional sign, or a bare sign, then digits).
// The value is the double nearest to the number described by its first 25
// significant digits and the exponent.
int convertReal(std::string_view text, double& out);

// True for a value that opens a text or complex constant.
bool opensConstant(std::string_view text);

}  // namespace stotab
