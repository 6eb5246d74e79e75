/*
 * Gives a library's contents in memory in three ways: entry after entry, as the first match of a
 * selection, or as the headers a search passes. Each way drives a LibraryReader forward and does
 * not rewind, so the source must stand at its start. Loading renders a table line as a scratch
 * record in memory and reads it back, which turns an unreadable value into a status instead of a
 * stop. The two classes read the title and comments on the first next() and, once finished, return
 * nothing more.
 */
#include "library/library_scan.h"

#include <utility>

#include "core/fatal.h"
#include "library/library_reader.h"
#include "library/scratch_round_trip.h"
#include "library/selection.h"
#include "records/memory_target.h"

namespace stotab {

namespace {

// The scratch round trip in memory: the record is rendered as the scratch file
// would hold it (with its CR LF) and read back by the same rules, so a value
// past column 81 is cut and a missing value is an end of file.
class MemoryParser final : public TableLineParser {
 public:
  int orbital(const Field80& columns2to81, WfTable& table, ReadDetail& detail) override {
    MemoryTarget record;
    writeOrbitalRecord(record, columns2to81);
    const ValueRef values[] = {table.occupation, table.nl, table.energy};
    return readBack(record, values, detail);
  }
  int term(char column1, const Field80& columns2to81, StoTerm& term, ReadDetail& detail) override {
    MemoryTarget record;
    writeTermRecord(record, column1, columns2to81);
    const ValueRef values[] = {term.nl, term.C, term.alpha};
    return readBack(record, values, detail);
  }

 private:
  // A fresh source holds one record, so the read cannot run on into the next library line for a
  // value that is missing.
  static int readBack(const MemoryTarget& record, std::span<const ValueRef> values,
                      ReadDetail& detail) {
    TextLines lines(record.bytes());
    return readValuesWithStatus(lines, values, detail);
  }
};

LibraryEntry emptyEntry() {
  LibraryEntry entry;
  entry.wf = std::make_unique<WaveFunction>();
  return entry;
}

// Loads the entry whose header has just been read, as the run loads it for
// `selection`.
void loadEntry(LibraryReader& reader, const EntryHeader& header, const AtomSelection& selection,
               LibraryEntry& entry) {
  entry.header = header;
  entry.headerRead = true;
  // The charge comes from the selection, not from the header: a header zz of 26.1 matches a
  // selected 26.0, since |1 - 26.1/26.0| is about 0.0038, and the wave function gets 26.0. Nspin
  // and Ltot take no part in the match and come from the header.
  applySelection(selection, *entry.wf);
  entry.wf->Nspin = header.Nspin;
  entry.wf->Ltot = header.Ltot;
  MemoryParser parser;
  // Reading on after a fault brings the reader to the closing line, so the scan can go on with the
  // next header.
  entry.fault = reader.loadTables(parser, *entry.wf, entry.nsum, entry.lines, entry.closingLine,
                                  false, &entry.laterFaults);
}

EntryFault emptyFile() {
  EntryFault fault{errc::kEndOfFile, 1, 0, "the file is empty: no title line"};
  fault.kind = FaultKind::EmptyFile;
  return fault;
}

}  // namespace

LibraryScanner::LibraryScanner(LineSource& library)
    : reader_(std::make_unique<LibraryReader>(library)) {}
// Defined here because deleting the reader needs the complete LibraryReader, which the header only
// declares.
LibraryScanner::~LibraryScanner() = default;

std::optional<LibraryEntry> LibraryScanner::next() {
  if (done_) return std::nullopt;
  if (!started_) {
    started_ = true;
    switch (reader_->readPreamble()) {
      case LibraryReader::Preamble::NoTitle: {
        done_ = true;
        LibraryEntry entry = emptyEntry();
        entry.headerLine = 1;
        entry.fault = emptyFile();
        return entry;
      }
      case LibraryReader::Preamble::EndOfFile: done_ = true; return std::nullopt;
      case LibraryReader::Preamble::Entries: break;
    }
  }
  LibraryEntry entry = emptyEntry();
  EntryFault fault;
  switch (reader_->readHeader(header_, entry.headerLine, fault)) {
    case LibraryReader::Header::EndOfFile: done_ = true; return std::nullopt;
    case LibraryReader::Header::Fault:
      done_ = true;
      entry.header = header_;
      // No value was met before the failure, so the line of the fault stands in.
      if (entry.headerLine == 0) entry.headerLine = fault.line;
      entry.fault = std::move(fault);
      return entry;
    case LibraryReader::Header::Read: break;
  }
  loadEntry(*reader_, header_, selectionOf(header_), entry);
  // The file ended inside this entry. The entry is still returned with its faults, and the next
  // call gives nothing.
  if (entry.closingLine == 0) done_ = true;
  return entry;
}

std::vector<LibraryEntry> scanLibrary(LineSource& library) {
  std::vector<LibraryEntry> entries;
  LibraryScanner scanner(library);
  while (std::optional<LibraryEntry> entry = scanner.next()) entries.push_back(std::move(*entry));
  return entries;
}

namespace {

// The run's search: headers read one after another, each entry that `stop`
// does not want skipped unparsed. Returns the fault that ends the search, if
// any; with `reader` left after the header `stop` wanted (its line in
// `stoppedAt`), or at the end.
template <typename Stop>
std::optional<EntryFault> search(LibraryReader& reader, Stop&& stop, EntryHeader& header,
                                 std::int64_t& stoppedAt) {
  stoppedAt = 0;
  switch (reader.readPreamble()) {
    case LibraryReader::Preamble::NoTitle: return emptyFile();
    case LibraryReader::Preamble::EndOfFile: return std::nullopt;
    case LibraryReader::Preamble::Entries: break;
  }
  for (;;) {
    std::int64_t headerLine = 0;
    EntryFault fault;
    switch (reader.readHeader(header, headerLine, fault)) {
      case LibraryReader::Header::EndOfFile: return std::nullopt;
      case LibraryReader::Header::Fault: return fault;
      case LibraryReader::Header::Read: break;
    }
    if (stop(headerLine, header)) {
      stoppedAt = headerLine;
      return std::nullopt;
    }
    // The reader stands right after the header, so the entry's table lines must be passed first,
    // or they would be read as the values of the next header.
    if (!reader.skipEntry()) {
      EntryFault unclosed = reader.endOfFile("end of file inside an entry that does not match");
      unclosed.kind = FaultKind::Unclosed;
      return unclosed;
    }
  }
}

}  // namespace

EntrySearch findEntry(LineSource& library, const AtomSelection& selection) {
  LibraryReader reader(library);
  EntryHeader header;
  std::int64_t headerLine = 0;
  std::optional<EntryFault> fault = search(
      reader, [&](std::int64_t, const EntryHeader& h) { return entryMatches(h, selection); },
      header, headerLine);
  // 0 is what search leaves when no header was wanted: either a fault ended it or the file did.
  if (headerLine == 0) return {std::nullopt, std::move(fault)};
  LibraryEntry entry = emptyEntry();
  entry.headerLine = headerLine;
  loadEntry(reader, header, selection, entry);
  return {std::move(entry), std::nullopt};
}

SearchPath searchPath(LineSource& library) {
  SearchWalk walk(library);
  SearchPath path;
  while (std::optional<SearchedHeader> header = walk.next()) path.headers.push_back(*header);
  // The end is known once next() has returned nothing, so it is taken after the loop.
  path.end = walk.end();
  return path;
}

SearchWalk::SearchWalk(LineSource& library) : reader_(std::make_unique<LibraryReader>(library)) {}
SearchWalk::~SearchWalk() = default;

// The steps of `search` that never stops, taken one header at a time.
std::optional<SearchedHeader> SearchWalk::next() {
  if (done_) return std::nullopt;
  // Records why the walk ended before the empty result goes out, so end() is ready as soon as
  // next() returns nothing.
  const auto finish = [&](std::optional<EntryFault> fault) {
    done_ = true;
    end_ = std::move(fault);
    return std::nullopt;
  };
  if (!started_) {
    started_ = true;
    switch (reader_->readPreamble()) {
      case LibraryReader::Preamble::NoTitle: return finish(emptyFile());
      case LibraryReader::Preamble::EndOfFile: return finish(std::nullopt);
      case LibraryReader::Preamble::Entries: break;
    }
  }
  // The skip waits for the next call, so a caller that stops at a header reads nothing of its
  // entry. An unclosed entry is therefore reported one call after its header.
  if (inEntry_ && !reader_->skipEntry()) {
    EntryFault unclosed = reader_->endOfFile("end of file inside an entry that does not match");
    unclosed.kind = FaultKind::Unclosed;
    return finish(std::move(unclosed));
  }
  std::int64_t headerLine = 0;
  EntryFault fault;
  switch (reader_->readHeader(header_, headerLine, fault)) {
    case LibraryReader::Header::EndOfFile: return finish(std::nullopt);
    case LibraryReader::Header::Fault: return finish(std::move(fault));
    case LibraryReader::Header::Read: break;
  }
  inEntry_ = true;
  return SearchedHeader{headerLine, header_};
}

}  // namespace stotab
