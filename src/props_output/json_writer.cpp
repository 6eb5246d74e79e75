#include "props_output/json_writer.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace stotab {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// when it does not start with one (a stray continuation byte, an overlong
// form, a surrogate, a code point above U+10FFFF, a cut sequence).
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

void appendJsonString(BufferedText& out, std::string_view text) {
  out.append('"');
  while (!text.empty()) {
    const char c = text.front();
    const std::size_t length = utf8Length(text);
    if (length == 0) {
      out.append("\xEF\xBF\xBD");  // U+FFFD for a byte that is not UTF-8
      text.remove_prefix(1);
      continue;
    }
    if (length > 1) {
      out.append(text.substr(0, length));
    } else if (c == '"' || c == '\\') {
      out.append('\\');
      out.append(c);
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\t') {
      out.append("\\t");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned char>(c));
      out.append(std::string_view(escape.data(), 6));
    } else {
      out.append(c);
    }
    text.remove_prefix(length);
  }
  out.append('"');
}

JsonWriter::JsonWriter(BufferedText& out, int level) : out_(out), base_(level) {}

void JsonWriter::newLine(std::size_t depth) {
  out_.append('\n');
  for (std::size_t i = 0; i < 2 * (static_cast<std::size_t>(base_) + depth); ++i) out_.append(' ');
}

void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (open_.empty()) return;
  Level& level = open_.back();
  if (level.members++ > 0) out_.append(',');
  if (level.multiLine) newLine(open_.size());
}

void JsonWriter::key(std::string_view name) {
  beforeValue();
  appendJsonString(out_, name);
  out_.append(open_.back().multiLine ? ": " : ":");
  afterKey_ = true;
}

void JsonWriter::beginObject(bool multiLine) {
  beforeValue();
  out_.append('{');
  open_.push_back({true, multiLine, 0});
}

void JsonWriter::beginArray(bool multiLine) {
  beforeValue();
  out_.append('[');
  open_.push_back({false, multiLine, 0});
}

void JsonWriter::close(char bracket) {
  const Level level = open_.back();
  open_.pop_back();
  if (level.multiLine && level.members > 0) newLine(open_.size());
  out_.append(bracket);
}

void JsonWriter::endObject() { close('}'); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::number(double value) {
  beforeValue();
  bareNumber(value);
}

void JsonWriter::bareNumber(double value) {
  if (!std::isfinite(value)) {
    out_.append("null");
    return;
  }
  const std::string_view text = out_.number(value);
  // Digits only would read as an integer. Only a whole number can be written
  // so: a fraction is below 2^52, where the integers are doubles of their own.
  if (value != std::trunc(value)) return;
  bool integral = true;
  for (const char c : text) integral = integral && c != '.' && c != 'e';
  if (integral) out_.append(".0");
}

void JsonWriter::integer(std::int64_t value) {
  beforeValue();
  out_.integer(value);
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  appendJsonString(out_, text);
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  out_.append(value ? "true" : "false");
}

void JsonWriter::null() {
  beforeValue();
  out_.append("null");
}

void JsonWriter::numbers(std::span<const double> values) {
  // On one line: the values need nothing but commas between them.
  beginArray(false);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_.append(',');
    bareNumber(values[i]);
  }
  open_.back().members += values.size();
  endArray();
}

void JsonWriter::integers(std::span<const int> values) {
  beginArray(false);
  for (const int value : values) integer(value);
  endArray();
}

void JsonWriter::strings(std::span<const std::string_view> values) {
  beginArray(false);
  for (const std::string_view value : values) string(value);
  endArray();
}

}  // namespace stotab
