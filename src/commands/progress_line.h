#pragma once
// One line of progress on a terminal, "[12/54] Ar-k2", rewritten in place.
// Calls may come from several threads at once.

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace stotab {

class ProgressLine {
 public:
  // Shows nothing unless `shown` (the command passes whether the stream is a
  // terminal).
  ProgressLine(std::FILE* stream, bool shown) : stream_(stream), shown_(shown) {}

  void show(std::size_t done, std::size_t total, std::string_view name);
  // Blanks the line out, so that what follows starts on a clean line.
  void clear();

 private:
  std::FILE* stream_;
  bool shown_;
  std::mutex mutex_;
  std::size_t width_ = 0;  // characters of the line shown last
};

}  // namespace stotab
