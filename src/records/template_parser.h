#pragma once
// The parsed form of an edit-descriptor template: a flat list of nodes that
// the record walker steps through, with group starts and ends linked to each
// other and the place where items left at the template's end go on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_formatter.h"

namespace stotab {

struct RecordTemplate::Parsed {
  enum class Op : std::uint8_t {
    Text,        // quoted text: texts[textStart, textStart + textLength)
    Blanks,      // nX: `count` pending blanks
    Slash,       // "/": ends the record
    Integer,     // Iw, repeated `count` times
    Fixed,       // Fw.d
    Exponent,    // Ew.d
    Alpha,       // Aw (width < 0: A without a width)
    GroupOpen,   // n( : `count` passes, `link` is its GroupClose
    GroupClose,  // )  : `link` is its GroupOpen
    End,         // the template's own closing parenthesis
  };

  struct Node {
    Op op = Op::End;
    std::int32_t count = 1;
    std::int32_t width = 0;
    std::int32_t decimals = 0;
    std::uint32_t link = 0;
    std::uint32_t textStart = 0;
    std::uint32_t textLength = 0;
    std::uint32_t sourceStart = 0;   // the element as written in the template,
    std::uint32_t sourceLength = 0;  // for error messages
  };

  static constexpr int kMaxGroupDepth = 16;
  // Widths, counts and repeat counts above this are taken as a fault.
  static constexpr std::int32_t kMaxNumber = 32767;

  std::string source;
  std::string texts;
  std::vector<Node> nodes;  // ends with the End node
  // Where the walk goes on when items remain at the End node: the last group
  // directly inside the template's parentheses, or the first element.
  std::uint32_t revertTo = 0;
  // Whether a data descriptor stands between revertTo and the End node; without
  // one, items left over could never be taken.
  bool revertTakesItems = false;
  // Empty for a well-formed template; otherwise the fault, for the report.
  std::string fault;

  static bool isData(Op op) {
    return op == Op::Integer || op == Op::Fixed || op == Op::Exponent || op == Op::Alpha;
  }
  std::string_view sourceOf(const Node& node) const {
    return std::string_view(source).substr(node.sourceStart, node.sourceLength);
  }
};

// Parses `text` into `parsed`; a malformed template leaves `parsed.fault` set.
void parseTemplate(std::string_view text, RecordTemplate::Parsed& parsed);

}  // namespace stotab
