#include "check/library_check.h"

#include <algorithm>

#include "check/entry_checks.h"
#include "check/entry_name.h"
#include "check/reach.h"
#include "library/library_scan.h"
#include "model/labels.h"
#include "records/line_source.h"

namespace stotab {

LibraryCheck checkLibrary(std::string_view text, const CheckOptions& options, WorkPool& pool) {
  TextLines lines(text);
  std::vector<LibraryEntry> entries = scanLibrary(lines);
  TextLines again(text);
  const SearchPath path = searchPath(again);

  LibraryCheck check;
  if (entries.size() == 1 && entries[0].fault && entries[0].fault->kind == FaultKind::EmptyFile) {
    const EntryFault& fault = *entries[0].fault;
    check.fileFindings.push_back({Severity::Error, "empty", fault.line, 0, fault.message});
    return check;
  }
  if (entries.empty()) {
    check.fileFindings.push_back({Severity::Warning, "no-entries", 1, 0,
                                  "the library holds no entry: every selection finds no data"});
    return check;
  }

  check.entries.resize(entries.size());
  TermCoefficientCache cache;  // libraries repeat configurations and terms
  pool.forEach(entries.size(), [&](std::size_t e) {
    const LibraryEntry& entry = entries[e];
    CheckedEntry& checked = check.entries[e];
    checked.headerLine = entry.headerLine;
    if (entry.headerRead) {
      checked.header = entry.header;
      checked.label = ionLabel(*entry.wf);
    }
    checked.findings = entryFindings(entry, options, pool, cache);
    if (!entry.fault) {
      for (Finding& finding : reachFindings(path, entries, e)) {
        checked.findings.push_back(std::move(finding));
      }
    }
    std::stable_sort(checked.findings.begin(), checked.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
  });
  return check;
}

std::string entryName(const EntryHeader& header, std::string_view label) {
  return std::string(label) + " (nei " + std::to_string(header.nei) + ", zz " +
         realText(header.zz) + ", key " + std::to_string(header.key) + ")";
}

std::string entryName(const CheckedEntry& entry) {
  if (!entry.header) return "entry at line " + std::to_string(entry.headerLine);
  return entryName(*entry.header, entry.label);
}

std::string_view severityText(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

std::string findingLine(std::string_view file, const CheckedEntry* entry, const Finding& finding) {
  // Appended piece by piece: g++ 12 warns about a chain of operator+ here.
  std::string line(file);
  line.append(":").append(std::to_string(finding.line)).append(": ");
  line.append(severityText(finding.severity)).append(": ");
  if (entry != nullptr) line.append(entryName(*entry)).append(": ");
  return line.append(finding.message);
}

}  // namespace stotab
