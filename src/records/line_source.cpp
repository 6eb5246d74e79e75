/*
 * Hands out a text held in memory line by line, with `next_` marking where the following line
 * starts.
 */
#include "records/line_source.h"

namespace stotab {

bool TextLines::readLine(std::string& text, std::size_t keep, bool& cut) {
  text.clear();
  cut = false;
  if (next_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', next_);
  if (end == std::string_view::npos) end = text_.size();
  const std::string_view line = text_.substr(next_, end - next_);
  const std::string_view usable = line.substr(0, line.find('\r'));
  cut = usable.size() > keep;
  text.assign(usable.substr(0, keep));
  // Without a last LF this passes the text's size, so the next call returns false.
  next_ = end + 1;
  return true;
}

}  // namespace stotab
