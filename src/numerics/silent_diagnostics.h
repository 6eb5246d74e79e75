#pragma once
// Diagnostics for calls that cannot report: a helper whose arguments rule out a
// negative factorial still needs a receiver. It shows nothing, so it is muted.

#include "numerics/evaluation.h"

namespace stotab {

class SilentDiagnostics final : public NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t) override {}
  void negativeFactorials(std::int32_t, std::int64_t) override {}
  bool muted() const override { return true; }
};

}  // namespace stotab
