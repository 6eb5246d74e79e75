// The record formatter on the tool's own templates with random items, and on
// random templates. A write either succeeds or ends in the tool's fatal report
// (FatalError); it never crashes, hangs or reads out of bounds.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/fatal.h"
#include "records/record_formatter.h"
#include "support/template_walk.h"

using namespace stotab;

namespace {

class CountingTarget final : public RecordTarget {
 public:
  void putRecord(std::string_view chars) override { bytes += chars.size() + 2; }
  std::string_view name() const override { return "fuzz.out"; }
  std::size_t bytes = 0;
};

// Reads items from the input until it runs out: a kind byte, then the value.
class ItemReader {
 public:
  ItemReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::vector<Item> all() {
    std::vector<Item> items;
    while (pos_ < size_ && items.size() < 256) {
      const unsigned kind = data_[pos_++] % 3;
      if (kind == 0) {
        std::int32_t v = 0;
        take(&v, sizeof v);
        items.emplace_back(v);
      } else if (kind == 1) {
        double v = 0;
        take(&v, sizeof v);
        items.emplace_back(v);
      } else {
        std::size_t length = pos_ < size_ ? data_[pos_++] % 100 : 0;
        if (length > size_ - pos_) length = size_ - pos_;
        items.emplace_back(std::string_view(reinterpret_cast<const char*>(data_ + pos_), length));
        pos_ += length;
      }
    }
    return items;
  }

 private:
  void take(void* out, std::size_t n) {
    const std::size_t available = n < size_ - pos_ ? n : size_ - pos_;
    std::memcpy(out, data_ + pos_, available);
    pos_ += available;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned mode = data[0];
  CountingTarget target;
  try {
    if (mode % 2 == 0) {
      // One of the tool's templates, with random items.
      const auto& known = test::templatesOfTheTool();
      const RecordTemplate format(known[data[1] % known.size()].format);
      const std::vector<Item> items = ItemReader(data + 2, size - 2).all();
      RecordFormatter::write(target, format, items);
    } else {
      // A random template up to the first NUL, then its items.
      const auto* end = static_cast<const std::uint8_t*>(std::memchr(data + 1, 0, size - 1));
      const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - data - 1) : size - 1;
      const std::string_view text(reinterpret_cast<const char*>(data + 1), length);
      const std::size_t rest = 1 + length + (end != nullptr ? 1 : 0);
      const std::vector<Item> items = ItemReader(data + rest, size - rest).all();
      RecordFormatter::write(target, text, items);
    }
  } catch (const FatalError& error) {
    if (error.operation() != "WRITE") __builtin_trap();
  }
  return 0;
}
