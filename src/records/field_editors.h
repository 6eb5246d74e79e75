#pragma once
// Field layout of the data descriptors. Each editor appends exactly `width`
// characters to `out` (Aw without a width: the whole text).

#include <cstdint>
#include <string>
#include <string_view>

namespace stotab::fields {

// Iw: the decimal value right-justified; "*" in every column when it does not fit.
void appendInteger(std::string& out, std::int32_t value, int width);

// Fw.d: fixed point, no zero before the point, no sign in front of nothing
// but zeros.
void appendFixed(std::string& out, double value, int width, int decimals);

// Ew.d: ".DDDD" and the exponent as E+dd, or as +ddd when it needs three digits.
void appendExponent(std::string& out, double value, int width, int decimals);

// Aw: right-justified when shorter than the field, cut to its first `width`
// bytes otherwise; `width` < 0 writes the whole text.
void appendText(std::string& out, std::string_view text, int width);

}  // namespace stotab::fields
