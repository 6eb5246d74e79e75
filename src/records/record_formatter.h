#pragma once
// Renders edit-descriptor templates and their items into records.
//
//   static const RecordTemplate kLine{R"((2X,I2,A1,1X,F14.8,1X,F12.6))"};
//   RecordFormatter::write(file, kLine, {n, letter, c, alpha});
//
// Descriptors: 'text' (doubled apostrophe for one), nX, /, Iw, Fw.d, Ew.d, Aw
// and A, repeat counts before data descriptors, n( ... ) groups nested up to 16
// levels. A malformed template or an item whose kind does not fit its
// descriptor is a fault of the calling code: write throws FatalError.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "records/record_target.h"

namespace stotab {

// One item of a write: a 32-bit integer, a double or a text (trailing blanks
// are part of the text). Text items view their bytes; they must outlive the write.
class Item {
 public:
  enum class Kind { Integer, Real, Text };

  constexpr Item(std::int32_t value) : kind_(Kind::Integer), integer_(value) {}
  constexpr Item(double value) : kind_(Kind::Real), real_(value) {}
  constexpr Item(std::string_view value) : kind_(Kind::Text), text_(value) {}
  constexpr Item(const char* value) : kind_(Kind::Text), text_(value) {}
  Item(const std::string& value) : kind_(Kind::Text), text_(value) {}

  constexpr Kind kind() const { return kind_; }
  constexpr std::int32_t integer() const { return integer_; }
  constexpr double real() const { return real_; }
  constexpr std::string_view text() const { return text_; }

 private:
  Kind kind_;
  std::int32_t integer_ = 0;
  double real_ = 0.0;
  std::string_view text_;
};

// A template parsed once, on its first write (a run writes few of the
// templates it declares). A malformed template is kept with its fault, which
// every write of it reports. Writes from several threads may share one.
class RecordTemplate {
 public:
  explicit RecordTemplate(std::string_view text);
  ~RecordTemplate();
  RecordTemplate(RecordTemplate&&) noexcept;
  RecordTemplate& operator=(RecordTemplate&&) noexcept;

  struct Parsed;
  const Parsed& parsed() const;
  // The template as written.
  std::string_view source() const;

 private:
  std::string text_;
  mutable std::atomic<Parsed*> parsed_{nullptr};  // owned; null until the first write
};

class RecordFormatter {
 public:
  static void write(RecordTarget& target, const RecordTemplate& format,
                    std::span<const Item> items);
  static void write(RecordTarget& target, const RecordTemplate& format,
                    std::initializer_list<Item> items = {});
  // Parses `format` for this one write (templates assembled at run time).
  static void write(RecordTarget& target, std::string_view format,
                    std::span<const Item> items);
  static void write(RecordTarget& target, std::string_view format,
                    std::initializer_list<Item> items = {});
};

}  // namespace stotab
