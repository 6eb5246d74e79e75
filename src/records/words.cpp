/*
 * Splits a line at blanks and tabs into views of it, so the line's storage must outlive the list.
 */
#include "records/words.h"

namespace stotab {

std::vector<std::string_view> blankSeparatedWords(std::string_view text) {
  std::vector<std::string_view> list;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    // Empty only after trailing blanks.
    if (end > at) list.push_back(text.substr(at, end - at));
    at = end;
  }
  return list;
}

}  // namespace stotab
