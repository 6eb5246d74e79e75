#pragma once
// Records what an evaluation reports, and how it ended.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numerics/evaluation.h"
#include "records/fatal.h"

namespace stotab::test {

class RecordingDiagnostics final : public NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t k) override { factorials.push_back(k); }
  std::vector<std::int32_t> factorials;
};

// The reports of one evaluation and its stop, if it stopped.
struct Outcome {
  std::vector<std::int32_t> factorials;
  std::optional<std::string> stop;  // the fatal report's text
  bool operator==(const Outcome&) const = default;
};

template <typename Evaluate>
Outcome runRecorded(Evaluate evaluate, const WaveFunction& wf, Evaluation& result) {
  RecordingDiagnostics diagnostics;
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
