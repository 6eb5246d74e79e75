/*
 * Hands one source's lines to two readers through a shared queue. The reader in front makes line()
 * pull from the source, the one behind takes held copies, and release() drops what both have
 * passed. A reader that stops early needs leave(), or the queue grows while the other reads on.
 */
#include "check/line_tee.h"

#include <algorithm>

namespace stotab {

LineTee::LineTee(LineSource& source, std::size_t keep) : source_(source), keep_(keep) {
  for (Reader& reader : readers_) reader.tee = this;
}

const LineTee::Line* LineTee::line(std::int64_t index) {
  while (!ended_ && index >= first_ + static_cast<std::int64_t>(held_.size())) {
    Line line;
    if (!source_.readLine(line.text, keep_, line.cut)) {
      ended_ = true;
      break;
    }
    held_.push_back(std::move(line));
  }
  if (index >= first_ + static_cast<std::int64_t>(held_.size())) return nullptr;
  return &held_[static_cast<std::size_t>(index - first_)];
}

void LineTee::leave(int which) {
  // The largest number never holds lines back in release(), and readLine() takes it as the end.
  readers_[which].next = std::numeric_limits<std::int64_t>::max();
  release();
}

void LineTee::release() {
  const std::int64_t behind = std::min(readers_[0].next, readers_[1].next);
  while (first_ < behind && !held_.empty()) {
    held_.pop_front();
    ++first_;
  }
}

bool LineTee::Reader::readLine(std::string& text, std::size_t keep, bool& cut) {
  text.clear();
  cut = false;
  if (next == std::numeric_limits<std::int64_t>::max()) return false;  // it has left
  const Line* line = tee->line(next);
  if (line == nullptr) return false;
  // The copy comes before release(), which may pop the line that `line` points to.
  text.assign(line->text, 0, std::min(keep, line->text.size()));
  cut = line->cut || line->text.size() > keep;
  ++next;
  tee->release();
  return true;
}

}  // namespace stotab
