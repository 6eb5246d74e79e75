#pragma once
// A record target that keeps every record it is given, for formatter tests.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_formatter.h"

namespace stotab::test {

class RecordRecorder final : public RecordTarget {
 public:
  void putRecord(std::string_view chars) override { records.emplace_back(chars); }
  std::string_view name() const override { return "recorder.out"; }

  std::vector<std::string> records;
};

// The records that one write of `format` with `items` produces.
inline std::vector<std::string> render(std::string_view format, std::span<const Item> items) {
  RecordRecorder target;
  const RecordTemplate parsed(format);
  RecordFormatter::write(target, parsed, items);
  return target.records;
}

inline std::vector<std::string> render(std::string_view format,
                                       std::initializer_list<Item> items = {}) {
  return render(format, std::span<const Item>(items.begin(), items.size()));
}

}  // namespace stotab::test
