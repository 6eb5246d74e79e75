#include "library/load_messages.h"

#include <initializer_list>

#include "records/record_formatter.h"

namespace stotab {

namespace {

void writeMessage(RecordTarget& console, RecordTarget& report, const RecordTemplate& format,
                  std::initializer_list<Item> items) {
  RecordFormatter::write(console, format, items);
  RecordFormatter::write(report, format, items);
}

}  // namespace

void writeLoadMessages(const AtomSelection& selection, std::int32_t nsum, bool found,
                       RecordTarget& console, RecordTarget& report) {
  static const RecordTemplate kOccupationMismatch{
      R"((' error wf-table:   nei=',I2,'  .ne.   nsum=',I2))"};
  static const RecordTemplate kNoMatchingEntry{
      R"((' error: no data   nei=',I2,'  key=',I5,'  zz=',F6.1))"};

  // The mismatch is tested first: with no match nsum is 0, so a selection
  // with electrons gets both messages.
  if (nsum != selection.nei) {
    writeMessage(console, report, kOccupationMismatch, {selection.nei, nsum});
  }
  if (!found) {
    writeMessage(console, report, kNoMatchingEntry, {selection.nei, selection.key, selection.zz});
  }
}

}  // namespace stotab
