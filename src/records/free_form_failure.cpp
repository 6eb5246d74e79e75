#include "records/free_form_failure.h"

#include <string>
#include <utility>

#include "records/free_form.h"

namespace stotab {

namespace {

// Long values are cut in the report; the start is enough to find them.
constexpr std::size_t kShownValueLength = 40;

std::string describe(int status) {
  switch (status) {
    case errc::kNotAnInteger: return "value is not an integer: ";
    case errc::kNotAReal: return "value is not a real number: ";
    case errc::kBadRepeat: return "malformed repeat count: ";
    case errc::kIntegerRange: return "integer out of range: ";
    case errc::kRealRange: return "real number too large: ";
    case errc::kNotANumber: return "text or complex constant where a number is expected: ";
    case errc::kValuesPastLimit:
      return "line too long: values must end within its first " +
             std::to_string(kFreeFormColumns) + " characters: ";
    default: return "unreadable value: ";
  }
}

// The value as a reader can see it: printable ASCII as it stands, a
// backslash doubled, every other byte (controls, a NUL, the bytes of a UTF-8
// byte-order mark) as \xHH.
void appendShown(std::string& cause, std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      cause += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      cause += c;
    } else {
      cause += "\\x";
      cause += kHex[byte >> 4];
      cause += kHex[byte & 0xF];
    }
  }
}

}  // namespace

FatalError readFailure(const LineSource& source, int status, std::string_view value) {
  std::string name(source.name());
  if (status == kStatusEndOfFile || status == errc::kEndOfFile) {
    return FatalError(errc::kEndOfFile, "READ", std::move(name), "end of file");
  }
  std::string cause = describe(status);
  appendShown(cause, value.substr(0, kShownValueLength));
  if (value.size() > kShownValueLength) cause += "...";
  return FatalError(status, "READ", std::move(name), std::move(cause));
}

}  // namespace stotab
