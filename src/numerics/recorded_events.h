#pragma once
// What an evaluation told its diagnostics, kept to be told later: the reports
// of negative factorials, compressed into runs of consecutive arguments, and
// the stop (a FatalError) that ended it, if any. The fast integral route
// evaluates the radial integrals and normalisation factors of loud data ahead
// of the four-fold sums and passes each one's reports on, or rethrows its stop,
// at the point where the sums reach it.

#include <cstdint>
#include <cstddef>
#include <vector>

#include "numerics/evaluation.h"
#include "core/fatal.h"

namespace stotab {

// fn was called `count` times with the arguments first, first - 1, ...
struct FactorialRun {
  std::int32_t first = 0;
  std::int64_t count = 0;
};

class EventLog {
 public:
  // The events of an evaluation that reported nothing and did not stop.
  static constexpr std::int32_t kNone = -1;

  // Runs evaluate(diagnostics) with a receiver that records; `events` is set
  // to the recorded sequence (kNone if there was nothing). A FatalError is
  // caught and kept as the sequence's stop; the value is then 0.
  template <typename Evaluate>
  double record(Evaluate&& evaluate, std::int32_t& events);

  // Whether the sequence ends in a stop.
  bool stops(std::int32_t events) const { return events != kNone && sequences_[events].stop >= 0; }
  bool anyStop() const { return !stops_.empty(); }

  // Passes the sequence's reports on while `messages` is set, clearing it once
  // the receiver is muted, then rethrows its stop.
  void replay(std::int32_t events, NumericsDiagnostics& diagnostics, bool& messages) const;

  std::size_t bytes() const;

  // Forgets every sequence, keeps the storage.
  void clear();

 private:
  // Appends reports to the runs of the sequence being recorded, extending its
  // last run where the arguments go on from it.
  class Recorder final : public NumericsDiagnostics {
   public:
    Recorder(std::vector<FactorialRun>& runs, std::size_t begin) : runs_(runs), begin_(begin) {}
    void negativeFactorial(std::int32_t k) override { negativeFactorials(k, 1); }
    void negativeFactorials(std::int32_t first, std::int64_t count) override;

   private:
    std::vector<FactorialRun>& runs_;
    std::size_t begin_;
  };

  struct Sequence {
    std::uint32_t begin = 0;  // runs [begin, end)
    std::uint32_t end = 0;
    std::int32_t stop = -1;   // index into stops_, or -1
  };

  std::int32_t close(std::size_t begin, std::int32_t stop);

  std::vector<FactorialRun> runs_;
  std::vector<Sequence> sequences_;
  std::vector<FatalError> stops_;
};

template <typename Evaluate>
double EventLog::record(Evaluate&& evaluate, std::int32_t& events) {
  const std::size_t begin = runs_.size();
  Recorder recorder(runs_, begin);
  double value = 0.0;
  std::int32_t stop = -1;
  try {
    value = evaluate(static_cast<NumericsDiagnostics&>(recorder));
  } catch (const FatalError& error) {
    stop = static_cast<std::int32_t>(stops_.size());
    stops_.push_back(error);
  }
  events = close(begin, stop);
  return value;
}

}  // namespace stotab
