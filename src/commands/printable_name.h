#pragma once
// File names as messages show them. A name may hold any byte but NUL; printed
// raw, a newline in it would start a line of its own ("x\nlib.src:3: error:"
// forges a finding). Control characters, DEL and the backslash are written as
// C escapes (\n, \t, \\, \x1b), every other byte as it is.

#include <string>
#include <string_view>

namespace stotab {

std::string printableName(std::string_view name);

}  // namespace stotab
