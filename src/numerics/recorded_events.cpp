/*
 * Keeps the runs of all sequences in one array, a sequence being a half-open range of it plus an
 * optional stop index, and plays a range back later.
 */
#include "numerics/recorded_events.h"

namespace stotab {

void EventLog::Recorder::negativeFactorials(std::int32_t first, std::int64_t count) {
  if (count <= 0) return;
  // Runs below begin_ belong to earlier sequences; extending one would change what they replay.
  if (runs_.size() > begin_) {
    FactorialRun& last = runs_.back();
    // A run {5, 3} covers 5, 4 and 3, so a report starting at 2 extends it.
    if (std::int64_t{last.first} - last.count == first) {
      last.count += count;
      return;
    }
  }
  runs_.push_back({first, count});
}

std::int32_t EventLog::close(std::size_t begin, std::int32_t stop) {
  if (runs_.size() == begin && stop < 0) return kNone;
  sequences_.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(runs_.size()), stop});
  return static_cast<std::int32_t>(sequences_.size() - 1);
}

void EventLog::replay(std::int32_t events, NumericsDiagnostics& diagnostics, bool& messages) const {
  const Sequence& sequence = sequences_[events];
  for (std::uint32_t r = sequence.begin; messages && r < sequence.end; ++r) {
    diagnostics.negativeFactorials(runs_[r].first, runs_[r].count);
    messages = !diagnostics.muted();
  }
  // The stop is thrown even when messages is off.
  if (sequence.stop >= 0) throw stops_[sequence.stop];
}

void EventLog::clear() {
  runs_.clear();
  sequences_.clear();
  stops_.clear();
}

std::size_t EventLog::bytes() const {
  return runs_.capacity() * sizeof(FactorialRun) + sequences_.capacity() * sizeof(Sequence) +
         stops_.capacity() * sizeof(FatalError);
}

}  // namespace stotab
