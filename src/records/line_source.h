#pragma once
// Where the readers take their lines from: a text file, or text held in memory.
// A line ends with LF; a CR ends the usable text of a line, and what stands
// between it and the LF is skipped. The last line may lack its LF.

#include <cstddef>
#include <string>
#include <string_view>

namespace stotab {

class LineSource {
 public:
  virtual ~LineSource() = default;
  // Reads the next line: at most `keep` characters of its usable text into
  // `text`, with `cut` telling whether usable text was left out. False at the
  // end. The next read starts on the following line, whatever was kept; a
  // reader thus holds no more of a line than it uses.
  virtual bool readLine(std::string& text, std::size_t keep, bool& cut) = 0;
  // Name used in fatal reports ("stotab.src").
  virtual std::string_view name() const = 0;
};

// Lines of a text in memory, split by the rules above. The text must outlive
// the source.
class TextLines final : public LineSource {
 public:
  explicit TextLines(std::string_view text, std::string_view name = "memory")
      : text_(text), name_(name) {}

  bool readLine(std::string& text, std::size_t keep, bool& cut) override;
  std::string_view name() const override { return name_; }

 private:
  std::string_view text_;
  std::string name_;
  std::size_t next_ = 0;
};

}  // namespace stotab
