#pragma once
// The words of a line of a table: the runs of characters between blanks and tabs.

#include <string_view>
#include <vector>

namespace stotab {

// The words of `text` in order, as views into it; none for a line of blanks.
std::vector<std::string_view> blankSeparatedWords(std::string_view text);

}  // namespace stotab
