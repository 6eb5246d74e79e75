/*
 * Formats a FatalError as the report's bytes and writes them to standard error in one call.
 */
#include "core/fatal.h"

#include <cstdio>

namespace stotab {

std::string fatalReportText(const FatalError& error) {
  char number[16];
  // The remainder holds the number to four digits: 1101 gives F1101, 12345 would give F2345.
  std::snprintf(number, sizeof number, "%04d", error.number() % 10000);
  std::string text = "\r\nrun-time error F";
  text += number;
  text += ": ";
  text += error.operation();
  text += '(';
  text += error.file();
  text += ")\r\n- ";
  text += error.cause();
  text += "\r\n";
  return text;
}

void writeFatalReport(const FatalError& error) {
  const std::string text = fatalReportText(error);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace stotab
