#pragma once
// A record target in memory: it holds the bytes a TextFile would write, every
// record followed by CR LF, so a report written here can be compared with, or
// saved as, the file a run writes.

#include <string>
#include <string_view>
#include <utility>

#include "records/record_target.h"

namespace stotab {

class MemoryTarget final : public RecordTarget {
 public:
  explicit MemoryTarget(std::string name = "memory") : name_(std::move(name)) {}

  void putRecord(std::string_view chars) override {
    bytes_.append(chars);
    bytes_.append("\r\n");
  }
  std::string_view name() const override { return name_; }

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::exchange(bytes_, {}); }

 private:
  std::string name_;
  std::string bytes_;
};

}  // namespace stotab
