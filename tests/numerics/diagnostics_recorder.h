#pragma once
// Records what an evaluation reports, and how it ended.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numerics/evaluation.h"
#include "core/fatal.h"

namespace stotab::test {

// Keeps every report, a run of reports expanded into its arguments. With a
// limit it keeps the first `limit` and is muted from then on, as the console
// is after its last message.
class RecordingDiagnostics final : public NumericsDiagnostics {
 public:
  explicit RecordingDiagnostics(std::size_t limit = std::numeric_limits<std::size_t>::max())
      : limit_(limit) {}
  void negativeFactorial(std::int32_t k) override { negativeFactorials(k, 1); }
  void negativeFactorials(std::int32_t first, std::int64_t count) override {
    if (muted()) ++callsWhileMuted;
    ++calls;
    for (std::int64_t i = 0; i < count && factorials.size() < limit_; ++i) {
      factorials.push_back(static_cast<std::int32_t>(std::int64_t{first} - i));
    }
  }
  bool muted() const override { return factorials.size() >= limit_; }

  std::vector<std::int32_t> factorials;
  std::int64_t calls = 0;  // calls of either kind
  std::int64_t callsWhileMuted = 0;

 private:
  std::size_t limit_;
};

// The reports of one evaluation and its stop, if it stopped.
struct Outcome {
  std::vector<std::int32_t> factorials;
  std::optional<std::string> stop;  // the fatal report's text
  bool operator==(const Outcome&) const = default;
};

template <typename Evaluate>
Outcome runRecorded(Evaluate evaluate, const WaveFunction& wf, Evaluation& result,
                    std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  RecordingDiagnostics diagnostics(limit);
  Outcome outcome;
  try {
    evaluate(wf, result, diagnostics);
  } catch (const FatalError& error) {
    outcome.stop = fatalReportText(error);
  }
  outcome.factorials = std::move(diagnostics.factorials);
  return outcome;
}

}  // namespace stotab::test
