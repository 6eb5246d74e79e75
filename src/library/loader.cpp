#include "library/loader.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "library/entry_match.h"
#include "library/library_reader.h"
#include "library/load_messages.h"
#include "library/scratch_round_trip.h"
#include "records/free_form_failure.h"

namespace stotab {

namespace {

// Each table line goes through the scratch file; a value that cannot be read
// there ends the run with the fatal report on the scratch file, which names
// the library line.
class ScratchParser final : public TableLineParser {
 public:
  ScratchParser(TextFile& scratch, const LibraryReader& reader)
      : scratch_(scratch), reader_(reader) {}

  int orbital(const Field80& columns2to81, WfTable& table, ReadDetail&) override {
    loadOrbitalLine(scratch_, columns2to81, table, {reader_.name(), reader_.line()});
    return 0;
  }
  int term(char column1, const Field80& columns2to81, StoTerm& term, ReadDetail&) override {
    loadTermLine(scratch_, column1, columns2to81, term, {reader_.name(), reader_.line()});
    return 0;
  }

 private:
  TextFile& scratch_;
  const LibraryReader& reader_;
};

// The run's fatal report of a fault met in the library.
[[noreturn]] void stopAt(const TextFile& library, const EntryFault& fault) {
  if (fault.number == errc::kEndOfFile) throw readFailure(library, kStatusEndOfFile);
  throw FatalError(fault.number, "READ", std::string(library.name()), fault.message);
}

// Skips the title and the comment block, then reads entry headers, skipping
// every entry that does not match unparsed. Returns true with `header` holding
// the matching entry's header; false when the file ends, or a header cannot be
// read, before a match. The header values carry over from one header read to
// the next, so a null value keeps the previous header's value.
bool findEntry(const TextFile& library, LibraryReader& reader, const AtomSelection& selection,
               EntryHeader& header) {
  switch (reader.readPreamble()) {
    case LibraryReader::Preamble::NoTitle: stopAt(library, reader.endOfFile("end of file"));
    case LibraryReader::Preamble::EndOfFile: return false;
    case LibraryReader::Preamble::Entries: break;
  }
  for (;;) {
    std::int64_t firstLine = 0;
    EntryFault fault;
    if (reader.readHeader(header, firstLine, fault) != LibraryReader::Header::Read) return false;
    if (entryMatches(header, selection)) return true;
    if (!reader.skipEntry()) stopAt(library, reader.endOfFile("end of file"));
  }
}

}  // namespace

void loadWaveFunction(const AtomSelection& selection, WaveFunction& wf, RecordTarget& report,
                      TextFile& scratch, RecordTarget& console) {
  std::int32_t nsum = 0;
  bool found = false;

  TextFile library(kLibraryFileName, TextFile::Mode::Read);
  LibraryReader reader(library);
  EntryHeader header;
  if (findEntry(library, reader, selection, header)) {
    found = true;
    wf.Nspin = header.Nspin;
    wf.Ltot = header.Ltot;
    ScratchParser parser(scratch, reader);
    std::vector<OrbitalLines> lines;
    std::int64_t closingLine = 0;
    if (const auto fault = reader.loadTables(parser, wf, nsum, lines, closingLine, true)) {
      stopAt(library, *fault);
    }
  }
  library.closeQuietly();  // read only: nothing to flush

  writeLoadMessages(selection, nsum, found, console, report);
}

}  // namespace stotab
