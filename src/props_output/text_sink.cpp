/*
 * Gathers texts and numbers in a fixed buffer and passes them to the sink, in the order of the
 * calls, when room runs out or on flush.
 */
#include "props_output/text_sink.h"

#include <charconv>
#include <cmath>

namespace stotab {

BufferedText::BufferedText(TextSink& sink) : sink_(sink) {}

BufferedText::~BufferedText() {
  try {
    flush();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the owner flushes first to see failures
  }
}

std::string_view BufferedText::number(double value) {
  // Room for the longest shortest-form double, "-2.2250738585072014e-308".
  constexpr std::size_t kLongest = 32;
  if (kBufferBytes - used_ < kLongest) flush();
  // Taken after the flush, which moves the write position back to 0.
  char* const begin = buffer_ + used_;
  if (std::isnan(value)) {  // to_chars may write "-nan"
    append("nan");
    return {begin, 3};
  }
  char* const end = std::to_chars(begin, buffer_ + kBufferBytes, value).ptr;
  used_ = static_cast<std::size_t>(end - buffer_);
  return {begin, static_cast<std::size_t>(end - begin)};
}

void BufferedText::integer(std::int64_t value) {
  constexpr std::size_t kLongest = 21;
  if (kBufferBytes - used_ < kLongest) flush();
  used_ = static_cast<std::size_t>(
      std::to_chars(buffer_ + used_, buffer_ + kBufferBytes, value).ptr - buffer_);
}

void BufferedText::flush() {
  if (used_ == 0) return;
  const std::size_t used = used_;
  // Cleared before the write, so that bytes whose write throws are not sent again by the
  // destructor.
  used_ = 0;
  sink_.write(std::string_view(buffer_, used));
}

// Flushing first keeps the order; a text of 65536 bytes or more then skips the buffer.
void BufferedText::appendLong(std::string_view text) {
  flush();
  if (text.size() >= kBufferBytes) {
    sink_.write(text);
    return;
  }
  text.copy(buffer_, text.size());
  used_ = text.size();
}

}  // namespace stotab
