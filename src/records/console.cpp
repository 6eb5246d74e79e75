/*
 * Translates each record's control character into CR, LF and form feed bytes, with lineOpen_
 * telling putRecord and close whether a line end is still owed.
 */
#include "records/console.h"

namespace stotab {

void Console::putRecord(std::string_view chars) {
  const char control = chars.empty() ? ' ' : chars.front();
  switch (control) {
    // On an open line the first CR LF ends it and the second leaves the blank line.
    case '0': writeBytes(lineOpen_ ? "\r\n\r\n" : "\r\n"); break;
    case '1': writeBytes("\r\n\f\r \r"); break;
    case '+': writeBytes("\r"); break;
    default:
      if (lineOpen_) writeBytes("\r\n");
      break;
  }
  if (!chars.empty()) writeBytes(chars.substr(1));
  lineOpen_ = true;
}

void Console::close() {
  if (!lineOpen_) return;
  writeBytes("\r\n");
  lineOpen_ = false;
}

void Console::writeBytes(std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out_);
}

}  // namespace stotab
