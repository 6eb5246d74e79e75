#pragma once
// Shows the numerics' reports on the console: one record per factorial of a
// negative argument, up to a limit. Valid library data never produce one;
// absurd data (nl codes near the 32-bit range) can produce billions, which
// would keep a run writing for days, so past the limit one closing record says
// that the rest is not shown and the reports stop.

#include <cstdint>

#include "numerics/evaluation.h"
#include "records/record_target.h"

namespace stotab {

class ConsoleDiagnostics final : public NumericsDiagnostics {
 public:
  static constexpr std::int64_t kMaxMessages = 100000;

  explicit ConsoleDiagnostics(RecordTarget& console) : console_(console) {}

  void negativeFactorial(std::int32_t k) override;
  void negativeFactorials(std::int32_t first, std::int64_t count) override;
  bool muted() const override { return shown_ > kMaxMessages; }

 private:
  RecordTarget& console_;
  std::int64_t shown_ = 0;  // messages written; kMaxMessages + 1 once the note is out
};

}  // namespace stotab
