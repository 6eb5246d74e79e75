#pragma once
// The console: standard output (or another stream) with carriage control. The
// first character of a record is not shown but says what comes before the rest
// of it; the line a record is shown on stays open until the next record, or
// until close() ends it. A run owns one console and passes it where messages
// are written.

#include <cstdio>
#include <string_view>

#include "records/record_target.h"

namespace stotab {

class Console final : public RecordTarget {
 public:
  explicit Console(std::FILE* out = stdout) : out_(out) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void putRecord(std::string_view chars) override;
  std::string_view name() const override { return "console"; }

  // True while a record has been shown and its line not yet ended.
  bool lineOpen() const { return lineOpen_; }
  // Ends an open line with CR LF and clears the flag.
  void close();
  // Writes bytes as they stand (the closing line of a run); the flag stays.
  void writeBytes(std::string_view bytes);

 private:
  std::FILE* out_;
  bool lineOpen_ = false;
};

}  // namespace stotab
