#include "commands/entry_choice.h"

#include "records/free_form.h"
#include "records/free_form_failure.h"
#include "site/entry_names.h"

namespace stotab {

std::optional<AtomSelection> parseSelection(const std::string& text, std::string& problem) {
  AtomSelection selection;
  TextLines lines(text, "--select");
  const ValueRef values[] = {selection.nei, selection.zz, selection.key};
  ReadDetail detail;
  const int status = readValuesWithStatus(lines, values, detail);
  if (status == 0) return selection;
  problem = status == kStatusEndOfFile ? "needs three values: NEI ZZ KEY"
                                       : readFailure(lines, status, detail.value).cause();
  return std::nullopt;
}

NamedEntry scanForEntry(LineSource& library, std::int64_t headerLine, std::int64_t count) {
  NamedEntry found;
  EntryNamer namer;
  LibraryScanner scanner(library);
  while (std::optional<LibraryEntry> entry = scanner.next()) {
    ++found.entries;
    const std::string name = entry->headerRead ? namer.next(*entry->wf) : std::string();
    if (entry->headerLine == headerLine || found.entries == count) {
      found.name = name;
      found.entry = std::move(entry);
      return found;
    }
  }
  return found;
}

}  // namespace stotab
