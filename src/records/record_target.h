#pragma once
// Where a finished record goes: a text file (record + CR LF), memory (the same
// bytes) or the console (carriage control on the first character).

#include <span>
#include <string_view>

namespace stotab {

class Item;
class RecordTemplate;

class RecordTarget {
 public:
  virtual ~RecordTarget() = default;
  // Passes one finished record on: its characters, without any line end.
  virtual void putRecord(std::string_view chars) = 0;
  // Name used in fatal reports ("stotab.out", "console").
  virtual std::string_view name() const = 0;
  // Told of every write before its first record: the template and the items.
  // Targets that only keep records ignore it; a target that records which
  // templates a run writes uses it.
  virtual void beginWrite(const RecordTemplate& format, std::span<const Item> items) {
    (void)format;
    (void)items;
  }
};

}  // namespace stotab
