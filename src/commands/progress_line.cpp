/*
 * Redraws a line by returning to its start with CR; width_, guarded by the mutex, tells the next
 * call how much to cover.
 */
#include "commands/progress_line.h"

#include <string>

namespace stotab {

void ProgressLine::show(std::size_t done, std::size_t total, std::string_view name) {
  if (!shown_) return;
  std::string text = "[";
  text += std::to_string(done);
  text += '/';
  text += std::to_string(total);
  text += "] ";
  text += name;
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::size_t width = text.size();
  // After a line of 12 characters, one of 9 gets 3 spaces; width_ then holds 9, without the
  // padding.
  if (width < width_) text.append(width_ - width, ' ');
  width_ = width;
  std::fprintf(stream_, "\r%s", text.c_str());
  std::fflush(stream_);
}

void ProgressLine::clear() {
  if (!shown_) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (width_ == 0) return;
  std::fprintf(stream_, "\r%s\r", std::string(width_, ' ').c_str());
  std::fflush(stream_);
  width_ = 0;
}

}  // namespace stotab
