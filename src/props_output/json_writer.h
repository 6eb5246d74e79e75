#pragma once
// JSON written as it is made, into a BufferedText: no document is built. The
// writer lays the text out for people and programs alike: a container opened
// as `multiLine` puts each member on a line of its own, indented by two
// blanks per level; one opened on one line keeps its members together
// without blanks ({"nl":20,"C":0.5}, [1,2.5,null]).
//
//   JsonWriter json(text);
//   json.beginObject();
//   json.key("r");
//   json.numbers(points);
//   json.endObject();
//
// Doubles are the shortest digits that read back to the same double, with
// ".0" after digits that would read as an integer (18.0); a value that is not
// finite is null. Strings are escaped, bytes that are not UTF-8 replaced by
// U+FFFD.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "props_output/text_sink.h"

namespace stotab {

class JsonWriter {
 public:
  // `level`: the indentation of the first container, in steps of two blanks.
  explicit JsonWriter(BufferedText& out, int level = 0);

  void beginObject(bool multiLine = true);
  void endObject();
  void beginArray(bool multiLine = true);
  void endArray();
  // The next member's name, inside an object.
  void key(std::string_view name);

  void number(double value);
  void integer(std::int64_t value);
  void string(std::string_view text);
  void boolean(bool value);
  void null();
  // One-line arrays.
  void numbers(std::span<const double> values);
  void integers(std::span<const int> values);
  void strings(std::span<const std::string_view> values);

 private:
  struct Level {
    bool object;
    bool multiLine;
    std::size_t members;
  };
  void beforeValue();
  // A number as JSON ("null" where not finite), with nothing before it.
  void bareNumber(double value);
  void newLine(std::size_t depth);
  void close(char bracket);

  BufferedText& out_;
  int base_;
  std::vector<Level> open_;
  bool afterKey_ = false;
};

// `text` as a JSON string, quotes included, into `out`.
void appendJsonString(BufferedText& out, std::string_view text);

}  // namespace stotab
