#include "records/line_source.h"

namespace stotab {

bool TextLines::readLine(std::string& text) {
  text.clear();
  if (next_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', next_);
  if (end == std::string_view::npos) end = text_.size();
  const std::string_view line = text_.substr(next_, end - next_);
  text.assign(line.substr(0, line.find('\r')));
  next_ = end + 1;
  return true;
}

}  // namespace stotab
