/*
 * Writes console records for factorials of negative arguments, counting them in shown_. That count
 * caps the records and, once past the cap, mutes later calls.
 */
#include "driver/console_diagnostics.h"

#include <algorithm>

#include "records/record_formatter.h"

namespace stotab {

namespace {

void writeMessage(RecordTarget& console, std::int32_t k) {
  static const RecordTemplate kMessage{R"((5X,'error in fn(k) function  k=',I5))"};
  RecordFormatter::write(console, kMessage, {k});
}

void writeLimitNote(RecordTarget& console) {
  static const RecordTemplate kNote{
      R"((5X,'error in fn(k) function: further messages not shown'))"};
  RecordFormatter::write(console, kNote);
}

}  // namespace

void ConsoleDiagnostics::negativeFactorial(std::int32_t k) { negativeFactorials(k, 1); }

void ConsoleDiagnostics::negativeFactorials(std::int32_t first, std::int64_t count) {
  if (muted() || count <= 0) return;
  // With 99998 shown and a count of 5, two messages go out, then the note.
  const std::int64_t shown = std::min(count, kMaxMessages - shown_);
  for (std::int64_t i = 0; i < shown; ++i) {
    writeMessage(console_, static_cast<std::int32_t>(std::int64_t{first} - i));
  }
  shown_ += shown;
  if (shown < count) {
    writeLimitNote(console_);
    // One above the limit is what muted() tests, so the note appears once.
    shown_ = kMaxMessages + 1;
  }
}

}  // namespace stotab
