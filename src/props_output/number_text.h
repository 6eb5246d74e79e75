#pragma once
// Numbers as text that reads back to the same double: the shortest such
// digits (std::to_chars), "nan" for every NaN, "inf" and "-inf".

#include <string>

namespace stotab {

void appendNumber(std::string& text, double value);
std::string numberText(double value);

}  // namespace stotab
