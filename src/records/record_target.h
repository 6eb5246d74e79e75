#pragma once
// Where a finished record goes: a text file (record + CR LF) or the console
// (carriage control on the first character).

#include <string_view>

namespace stotab {

class RecordTarget {
 public:
  virtual ~RecordTarget() = default;
  // Passes one finished record on: its characters, without any line end.
  virtual void putRecord(std::string_view chars) = 0;
  // Name used in fatal reports ("stotab.out", "console").
  virtual std::string_view name() const = 0;
};

}  // namespace stotab
