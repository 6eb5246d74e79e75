// The library checker on arbitrary text: it must end without a sanitizer
// report, give every finding a line of the text, keep the entries in file
// order, and agree with the run's search. An entry without a fault that gets
// no duplicate, unreachable or shadowed finding is the one findEntry loads for
// its own nei, zz and key.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check/library_check.h"
#include "library/library_scan.h"
#include "library/selection.h"
#include "records/line_source.h"

using namespace stotab;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool reachedByOwnSelection(const CheckedEntry& entry) {
  return std::none_of(entry.findings.begin(), entry.findings.end(), [](const Finding& f) {
    return f.code == "duplicate" || f.code == "unreachable" || f.code == "shadowed" ||
           f.severity == Severity::Error;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int64_t lines = std::max<std::int64_t>(
      1, static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) +
             (text.empty() || text.back() == '\n' ? 0 : 1));
  WorkPool pool(1);
  const LibraryCheck check = checkLibrary(text, CheckOptions{}, pool);

  std::int64_t previous = 0;
  for (const Finding& finding : check.fileFindings) {
    require(finding.line >= 1 && finding.line <= lines);
  }
  for (const CheckedEntry& entry : check.entries) {
    require(entry.headerLine > previous);
    previous = entry.headerLine;
    for (const Finding& finding : entry.findings) {
      require(finding.line >= 1 && finding.line <= lines);
      require(!finding.code.empty() && !finding.message.empty());
    }
    if (entry.header && reachedByOwnSelection(entry)) {
      TextLines library(text);
      const EntrySearch search = findEntry(library, selectionOf(*entry.header));
      require(search.entry && search.entry->headerLine == entry.headerLine);
    }
  }
  return 0;
}
