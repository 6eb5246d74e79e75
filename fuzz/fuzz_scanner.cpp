// The library scanner against the loader of the run without arguments. The
// input's first line is the selection, the rest the library. The search in
// memory must find what the loader finds through "stotab.tmp" (the same wave
// function bit for bit, the same messages), or stop where the loader stops
// with a fatal report, with the same error number; the scan of every entry
// must end without a fault of its own.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/fatal.h"
#include "fuzz_scratch.h"
#include "library/library_scan.h"
#include "library/load_messages.h"
#include "library/loader.h"
#include "library/selection.h"
#include "records/free_form.h"
#include "records/memory_target.h"
#include "records/text_file.h"
#include "support/wave_function_bits.h"

using namespace stotab;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* newline = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
  if (newline == nullptr) return 0;
  const std::size_t head = static_cast<std::size_t>(newline - data) + 1;
  const std::string selectionText(reinterpret_cast<const char*>(data), head);
  const std::string library(reinterpret_cast<const char*>(data + head), size - head);

  AtomSelection selection;
  TextLines selectionLines(selectionText);
  if (readValuesWithStatus(selectionLines, {selection.nei, selection.zz, selection.key}) != 0) {
    return 0;
  }

  // The run's load, through the scratch file.
  fuzz::writeScratchFile("stotab.src", data + head, size - head);
  auto wf = std::make_unique<WaveFunction>();
  applySelection(selection, *wf);
  MemoryTarget console;
  MemoryTarget report;
  int fatal = 0;
  try {
    TextFile scratch("stotab.tmp", TextFile::Mode::Update);
    loadWaveFunction(selection, *wf, report, scratch, console);
  } catch (const FatalError& error) {
    fatal = error.number();
  }

  // The search in memory.
  TextLines lines(library);
  const EntrySearch search = findEntry(lines, selection);
  const EntryFault* fault = search.entry && search.entry->fault ? &*search.entry->fault
                            : search.fault && search.fault->fatalInRun ? &*search.fault
                                                                       : nullptr;
  if ((fault != nullptr ? fault->number : 0) != fatal) std::abort();
  if (fatal == 0) {
    auto empty = std::make_unique<WaveFunction>();
    applySelection(selection, *empty);
    const WaveFunction& found = search.entry ? *search.entry->wf : *empty;
    if (!test::firstDifference(found, *wf).empty()) std::abort();
    MemoryTarget messages;
    MemoryTarget unused;
    writeLoadMessages(selection, search.entry ? search.entry->nsum : 0, search.entry.has_value(),
                      unused, messages);
    if (messages.bytes() != report.bytes()) std::abort();
  }

  // The scan of every entry ends, and each entry it yields is whole or has its fault.
  TextLines all(library);
  LibraryScanner scanner(all);
  while (const auto entry = scanner.next()) {
    if (!entry->fault && entry->closingLine == 0) std::abort();
  }
  return 0;
}
