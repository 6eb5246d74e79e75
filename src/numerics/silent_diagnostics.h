#pragma once
// Diagnostics for calls that cannot report: a helper whose arguments rule out a
// negative factorial still needs a receiver.

#include "numerics/evaluation.h"

namespace stotab {

class SilentDiagnostics final : public NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t) override {}
};

}  // namespace stotab
