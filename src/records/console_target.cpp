#include <cstdio>
#include <string_view>

#include "records/record_formatter.h"

namespace stotab {

namespace {

// Set by every console record, cleared only by closeConsole: the line the last
// record was shown on has not been ended yet.
bool consoleLineIsOpen = false;

void writeOut(std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Standard output with carriage control: the first character of a record is
// not shown but says what comes before the rest of it.
class ConsoleTarget final : public RecordTarget {
 public:
  void putRecord(std::string_view chars) override {
    const char control = chars.empty() ? ' ' : chars.front();
    switch (control) {
      case '0': writeOut(consoleLineIsOpen ? "\r\n\r\n" : "\r\n"); break;
      case '1': writeOut("\r\n\f\r \r"); break;
      case '+': writeOut("\r"); break;
      default:
        if (consoleLineIsOpen) writeOut("\r\n");
        break;
    }
    if (!chars.empty()) writeOut(chars.substr(1));
    consoleLineIsOpen = true;
  }

  std::string_view name() const override { return "console"; }
};

}  // namespace

RecordTarget& RecordFormatter::console() {
  static ConsoleTarget console;
  return console;
}

bool RecordFormatter::consoleLineOpen() { return consoleLineIsOpen; }

void RecordFormatter::closeConsole() {
  if (!consoleLineIsOpen) return;
  writeOut("\r\n");
  consoleLineIsOpen = false;
}

void RecordFormatter::writeConsoleBytes(std::string_view bytes) { writeOut(bytes); }

}  // namespace stotab
