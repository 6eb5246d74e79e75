#pragma once
// The checker's findings on a library text, as the finding lines of a file
// named "t.src", each ended by LF.

#include <string>
#include <string_view>

#include "check/library_check.h"

namespace stotab::test {

std::string checkLines(std::string_view library, const CheckOptions& options = {}, int jobs = 1);

}  // namespace stotab::test
