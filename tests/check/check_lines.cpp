/*
 * Checks a library text on a pool made for the call and joins the findings into one string, those
 * of the file first, then those of the entries in order.
 */
#include "check_lines.h"

namespace stotab::test {

std::string checkLines(std::string_view library, const CheckOptions& options, int jobs) {
  WorkPool pool(jobs);
  const LibraryCheck check = checkLibrary(library, options, pool);
  std::string lines;
  for (const Finding& finding : check.fileFindings) {
    lines += findingLine("t.src", nullptr, finding) + "\n";
  }
  for (const CheckedEntry& entry : check.entries) {
    for (const Finding& finding : entry.findings) {
      lines += findingLine("t.src", &entry, finding) + "\n";
    }
  }
  return lines;
}

}  // namespace stotab::test
