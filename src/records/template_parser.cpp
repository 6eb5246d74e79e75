/*
 * Turns template text into a flat node list by recursive descent. parseTemplate runs a Parser over
 * the text; parseList and parseElement call each other through group for nested parentheses, and
 * each finished element is appended to the nodes in template order. A syntax fault is thrown as a
 * ParseFault and turned into the stored fault message, so it does not reach the caller as an
 * exception. What is left is to find out whether the part that is repeated for leftover items can
 * take any.
 */
#include "records/template_parser.h"

#include <cctype>

namespace stotab {

namespace {

using Parsed = RecordTemplate::Parsed;
using Op = Parsed::Op;

// Thrown by fail and caught in parseTemplate; position is a zero-based index into the template.
struct ParseFault {
  std::size_t position;
  std::string what;
};

class Parser {
 public:
  Parser(std::string_view text, Parsed& out) : text_(text), out_(out) {}

  void parseWhole() {
    skipBlanks();
    if (!consume('(')) fail(pos_, "the template does not begin with \"(\"");
    parseList(0);
    skipBlanks();
    if (pos_ < text_.size()) fail(pos_, "text after the closing parenthesis");
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t'; }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

  [[noreturn]] static void fail(std::size_t position, std::string what) {
    throw ParseFault{position, std::move(what)};
  }

  void skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  }
  // The next character that carries meaning, or '\0' at the end.
  char peek() {
    // Moving pos_ past the blanks here makes a later fail(pos_, ...) point at the offending
    // character, not at the blank before it.
    skipBlanks();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  bool consume(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

  // Digits, blanks between them ignored. The caller has seen the first digit.
  std::int32_t number() {
    const std::size_t start = pos_;
    std::int32_t value = 0;
    while (isDigit(peek())) {
      value = value * 10 + (text_[pos_] - '0');
      // Checking after every digit keeps value at 327679 or less, so a long run of digits cannot
      // overflow.
      if (value > Parsed::kMaxNumber) fail(start, "number larger than 32767");
      ++pos_;
    }
    return value;
  }
  std::int32_t positiveNumber(const char* missing) {
    const std::size_t start = pos_;
    if (!isDigit(peek())) fail(pos_, missing);
    const std::int32_t value = number();
    if (value == 0) fail(start, "zero width or count");
    return value;
  }

  // Call it once the element's characters are consumed, since the source length is pos_ - start.
  // The returned reference holds until the next push, which may move the vector.
  Parsed::Node& push(Op op, std::size_t start) {
    Parsed::Node& node = out_.nodes.emplace_back();
    node.op = op;
    node.sourceStart = static_cast<std::uint32_t>(start);
    node.sourceLength = static_cast<std::uint32_t>(pos_ - start);
    return node;
  }

  // The elements after an opening parenthesis up to and including the
  // matching closing one; depth counts the groups around them.
  void parseList(int depth) {
    // An empty list "()" is accepted, but after a comma parseElement must find an element, so
    // "(I2,)" is a fault.
    if (peek() != ')') {
      for (;;) {
        parseElement(depth);
        const char c = peek();
        if (c == ',') {
          ++pos_;
          continue;
        }
        if (c == ')') break;
        if (c == '\0') fail(pos_, "unbalanced parentheses: \")\" missing");
        fail(pos_, "missing comma between elements");
      }
    }
    const std::size_t start = pos_;
    ++pos_;  // ')'
    // The outermost list closes with End, which makes End the last node of a well-formed template.
    push(depth == 0 ? Op::End : Op::GroupClose, start);
  }

  void parseElement(int depth) {
    const char first = peek();
    const std::size_t start = pos_;
    if (first == '\'') {
      quotedText(start);
      return;
    }
    if (first == '/') {
      ++pos_;
      push(Op::Slash, start);
      return;
    }
    if (first == ',' || first == ')' || first == '\0') {
      fail(pos_, first == '\0' ? "unbalanced parentheses: \")\" missing" : "empty element");
    }
    std::int32_t count = 1;
    const bool counted = isDigit(first);
    // The message is empty because a digit has already been seen, so it cannot be reported.
    if (counted) count = positiveNumber("");
    const char c = upper(peek());
    if (c == '(') {
      group(depth, count, start);
      return;
    }
    if (c == 'X') {
      if (!counted) fail(pos_, "X without a count of blanks");
      ++pos_;
      push(Op::Blanks, start).count = count;
      return;
    }
    if (c == 'I' || c == 'F' || c == 'E' || c == 'A') {
      dataDescriptor(c, count, start);
      return;
    }
    if (c == '\0') fail(pos_, "unbalanced parentheses: \")\" missing");
    // Quoted text and slashes take no repeat count: "3/" is a fault, while "3(/)" is accepted.
    if (counted && (c == '\'' || c == '/' || c == ',' || c == ')')) {
      fail(pos_, "count without a descriptor");
    }
    fail(pos_, std::string("unknown descriptor \"") + text_[pos_] + "\"");
  }

  void quotedText(std::size_t start) {
    ++pos_;  // opening apostrophe
    const auto textStart = static_cast<std::uint32_t>(out_.texts.size());
    // Characters are taken straight from text_, not through peek, because blanks inside the quotes
    // belong to the text. 'it''s' is stored as it's.
    for (;;) {
      if (pos_ >= text_.size()) fail(start, "quoted text without its closing apostrophe");
      const char c = text_[pos_++];
      if (c == '\'') {
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          out_.texts.push_back('\'');
          ++pos_;
          continue;
        }
        break;
      }
      out_.texts.push_back(c);
    }
    Parsed::Node& node = push(Op::Text, start);
    node.textStart = textStart;
    node.textLength = static_cast<std::uint32_t>(out_.texts.size()) - textStart;
  }

  void group(int depth, std::int32_t count, std::size_t start) {
    // The outermost list has depth 0, so a group met at depth 15 is the sixteenth level and is the
    // last one accepted.
    if (depth >= Parsed::kMaxGroupDepth) fail(pos_, "groups nested deeper than 16 levels");
    ++pos_;  // '('
    // An index is kept instead of the reference from push, because parsing the group's contents
    // can reallocate the nodes.
    const auto open = static_cast<std::uint32_t>(out_.nodes.size());
    push(Op::GroupOpen, start).count = count;
    // Each group directly inside the outer parentheses overwrites the one before, so the last one
    // wins; nested groups leave it alone. In (I2,2(1X,F4.1)) it becomes 1, the GroupOpen node, so
    // the repeat count applies again.
    if (depth == 0) out_.revertTo = open;
    parseList(depth + 1);
    // parseList pushes the GroupClose last, so it is the final node at this point.
    const auto close = static_cast<std::uint32_t>(out_.nodes.size() - 1);
    out_.nodes[open].link = close;
    out_.nodes[close].link = open;
  }

  void dataDescriptor(char letter, std::int32_t repeat, std::size_t start) {
    ++pos_;  // the letter
    Op op = Op::Alpha;
    // Stays -1 for an A without a width, which differs from every written width because those are
    // at least 1.
    std::int32_t width = -1;
    std::int32_t decimals = 0;
    if (letter == 'A') {
      if (isDigit(peek())) width = positiveNumber("");
    } else if (letter == 'I') {
      op = Op::Integer;
      width = positiveNumber("missing width after I");
    } else {
      op = letter == 'F' ? Op::Fixed : Op::Exponent;
      width = positiveNumber(letter == 'F' ? "missing width after F" : "missing width after E");
      if (!consume('.')) fail(pos_, "missing \".d\" after the width");
      if (!isDigit(peek())) fail(pos_, "missing digit count after \".\"");
      // number() is used here, not positiveNumber(), because zero decimals are valid, as in F5.0.
      decimals = number();
    }
    Parsed::Node& node = push(op, start);
    node.count = repeat;
    node.width = width;
    node.decimals = decimals;
  }

  std::string_view text_;
  Parsed& out_;
  std::size_t pos_ = 0;
};

}  // namespace

void parseTemplate(std::string_view text, RecordTemplate::Parsed& parsed) {
  // Clears results of an earlier parse. `text` must not view strings held in `parsed`, since they
  // are replaced here while the parser still reads `text`.
  parsed = RecordTemplate::Parsed{};
  parsed.source = std::string(text);
  try {
    Parser(text, parsed).parseWhole();
  } catch (const ParseFault& fault) {
    // Drops the nodes built before the fault, so a malformed template has none. Columns count from
    // 1: in "(I2 F4.1)" the missing comma is noticed at index 4 and reported at column 5.
    parsed.nodes.clear();
    parsed.fault = "malformed template: " + fault.what + " at column " +
                   std::to_string(fault.position + 1) + " of " + parsed.source;
    return;
  }
  // Starts at revertTo, not at 0: in (I2,(1X)) the I2 stands before the last group, so the flag
  // stays false although the template has a data descriptor.
  for (std::size_t i = parsed.revertTo; i < parsed.nodes.size(); ++i) {
    if (Parsed::isData(parsed.nodes[i].op)) parsed.revertTakesItems = true;
  }
}

}  // namespace stotab
