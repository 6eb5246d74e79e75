#include "records/record_formatter.h"

#include <cstdio>

#include "records/fatal.h"

namespace stotab {

// Placeholder until the formatter lands.
struct RecordTemplate::Parsed {};
RecordTemplate::RecordTemplate(std::string_view) : parsed_(std::make_unique<Parsed>()) {}
RecordTemplate::~RecordTemplate() = default;
RecordTemplate::RecordTemplate(RecordTemplate&&) noexcept = default;
RecordTemplate& RecordTemplate::operator=(RecordTemplate&&) noexcept = default;

void RecordFormatter::write(RecordTarget&, const RecordTemplate&, std::span<const Item>) {}
void RecordFormatter::write(RecordTarget&, const RecordTemplate&, std::initializer_list<Item>) {}
void RecordFormatter::write(RecordTarget&, std::string_view, std::span<const Item>) {}
void RecordFormatter::write(RecordTarget&, std::string_view, std::initializer_list<Item>) {}

namespace {
class Console final : public RecordTarget {
 public:
  void putRecord(std::string_view) override {}
  std::string_view name() const override { return "console"; }
};
}  // namespace

RecordTarget& RecordFormatter::console() {
  static Console console;
  return console;
}
bool RecordFormatter::consoleLineOpen() { return false; }
void RecordFormatter::closeConsole() {}
void RecordFormatter::writeConsoleBytes(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace stotab
