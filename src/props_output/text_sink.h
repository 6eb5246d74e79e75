#pragma once
// Text written as it is made: a BufferedText collects bytes in a buffer of a
// fixed size and hands each full buffer to its sink (a file, standard output,
// a string), so that a long output never exists as one string. Numbers go in
// as the shortest text that reads back to the same double (number_text.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace stotab {

// Where the bytes go. write() throws (OutputError or the sink's own) when it
// cannot take them.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// A sink that keeps everything in a string.
class StringSink : public TextSink {
 public:
  void write(std::string_view bytes) override { text_.append(bytes); }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

class BufferedText {
 public:
  static constexpr std::size_t kBufferBytes = 1 << 16;

  explicit BufferedText(TextSink& sink);
  // Flushes what is left; a failure there is lost, so call flush() first.
  ~BufferedText();
  BufferedText(const BufferedText&) = delete;
  BufferedText& operator=(const BufferedText&) = delete;

  void append(std::string_view text) {
    if (text.size() > kBufferBytes - used_) {
      appendLong(text);
      return;
    }
    text.copy(buffer_ + used_, text.size());
    used_ += text.size();
  }
  void append(char c) {
    if (used_ == kBufferBytes) flush();
    buffer_[used_++] = c;
  }
  // The shortest digits that read back to `value`; "nan", "inf", "-inf".
  // Returns the text written, valid until the next call.
  std::string_view number(double value);
  void integer(std::int64_t value);

  // Hands what is buffered to the sink.
  void flush();

 private:
  void appendLong(std::string_view text);

  TextSink& sink_;
  std::size_t used_ = 0;
  char buffer_[kBufferBytes];
};

}  // namespace stotab
