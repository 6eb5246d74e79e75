#include "library/loader.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "library/entry_match.h"
#include "library/scratch_round_trip.h"
#include "core/fatal.h"
#include "records/free_form.h"
#include "records/record_formatter.h"

namespace stotab {

namespace {

constexpr const char* kLibraryName = kLibraryFileName;
constexpr const char* kScratchName = kScratchFileName;

bool allBlank(const Field80& field) {
  return std::all_of(field.begin(), field.end(), [](char c) { return c == ' '; });
}

[[noreturn]] void rejectEntry(int number, const std::string& cause) {
  throw FatalError(number, "READ", kLibraryName, cause);
}

// Skips the title and the comment block (the line that ends the block is not
// used), then reads entry headers, skipping every entry that does not match
// unparsed, up to its first line whose 80 columns are blank. Returns true with
// `header` holding the matching entry's header; false when the file ends, or a
// header cannot be read, before a match. The header values carry over from one
// header read to the next, so a null value keeps the previous header's value.
bool findEntry(TextFile& library, const AtomSelection& selection, EntryHeader& header) {
  Field80 line{};
  readWholeLine(library, line);  // the title

  char column1 = ' ';
  do {
    if (readSplitLineWithStatus(library, column1, line) != 0) return false;
  } while (column1 == 'c' || column1 == 'C');

  for (;;) {
    if (readValuesWithStatus(library, {header.nei, header.Nspin, header.Ltot, header.zz,
                                       header.key}) != 0) {
      return false;
    }
    if (entryMatches(header, selection)) return true;
    do {
      readWholeLine(library, line);
    } while (!allBlank(line));
  }
}

// Loads the table lines of the matched entry, up to its blank line, through
// the scratch file, and adds the occupations to `nsum` (wrapping at 32 bits).
// The capacity and the order of lines are checked as each line is read, before
// it reaches the scratch file.
void loadEntry(TextFile& library, TextFile& scratch, WaveFunction& wf, std::int32_t& nsum) {
  std::int32_t t = 0;
  std::int32_t j = 0;
  char column1 = ' ';
  Field80 rest{};
  for (;;) {
    readSplitLine(library, column1, rest);
    if (column1 == ' ' && allBlank(rest)) {
      wf.mxtabs = t;
      return;
    }
    if (column1 == '#') {
      if (t == kMaxTables) {
        rejectEntry(errc::kTooManyOrbitals, "library entry has more than " +
                                                std::to_string(kMaxTables) + " orbitals");
      }
      ++t;
      WfTable& table = wf.tables[t - 1];
      loadOrbitalLine(scratch, rest, table, {kLibraryName, library.linesRead()});
      nsum = static_cast<std::int32_t>(static_cast<std::uint32_t>(nsum) +
                                       static_cast<std::uint32_t>(table.occupation));
      j = 0;
    } else {
      if (t == 0) {
        rejectEntry(errc::kTermBeforeOrbital, "term line before the first orbital line");
      }
      if (j == kMaxTerms) {
        rejectEntry(errc::kTooManyTerms, "library entry has more than " +
                                             std::to_string(kMaxTerms) + " terms in one orbital");
      }
      ++j;
      WfTable& table = wf.tables[t - 1];
      table.nterms = j;
      loadTermLine(scratch, column1, rest, table.terms[j - 1],
                   {kLibraryName, library.linesRead()});
    }
  }
}

// A loader message goes to the console first, then into the text report.
void reportMessage(TextFile& report, const RecordTemplate& format,
                   std::initializer_list<Item> items) {
  RecordFormatter::write(RecordFormatter::console(), format, items);
  RecordFormatter::write(report, format, items);
}

}  // namespace

void loadWaveFunction(const AtomSelection& selection, WaveFunction& wf, TextFile& report,
                      std::unique_ptr<TextFile>& scratch) {
  static const RecordTemplate kOccupationMismatch{
      R"((' error wf-table:   nei=',I2,'  .ne.   nsum=',I2))"};
  static const RecordTemplate kNoMatchingEntry{
      R"((' error: no data   nei=',I2,'  key=',I5,'  zz=',F6.1))"};

  std::int32_t nsum = 0;
  bool found = false;

  scratch = std::make_unique<TextFile>(kScratchName, TextFile::Mode::Update);
  TextFile library(kLibraryName, TextFile::Mode::Read);

  EntryHeader header;
  if (findEntry(library, selection, header)) {
    found = true;
    wf.Nspin = header.Nspin;
    wf.Ltot = header.Ltot;
    loadEntry(library, *scratch, wf, nsum);
  }
  library.closeQuietly();  // read only: nothing to flush

  if (nsum != selection.nei) reportMessage(report, kOccupationMismatch, {selection.nei, nsum});
  if (!found) {
    reportMessage(report, kNoMatchingEntry, {selection.nei, selection.key, selection.zz});
  }
}

}  // namespace stotab
