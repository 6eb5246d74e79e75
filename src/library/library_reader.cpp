/*
 * Reads a library file forward through a counting source, so that a fault can name the line it was
 * met on. The caller takes the title and comments first, then alternates between reading a header
 * and either skipping or loading the entry behind it. Skipping and loading both stop just past the
 * closing blank line, where the next header may begin. Order and capacity of table lines are
 * checked here, while their values are left to the parser passed in.
 */
#include "library/library_reader.h"

#include <algorithm>
#include <utility>

#include "core/fatal.h"
#include "records/free_form_failure.h"

namespace stotab {

namespace {

// Adds modulo 2^32 through unsigned values, because signed overflow is undefined: 2147483647 + 1
// gives -2147483648.
std::int32_t wrappingSum(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

LibraryReader::Preamble LibraryReader::readPreamble() {
  Field80 line{};
  if (readWholeLineWithStatus(lines_, line) != 0) return Preamble::NoTitle;
  char column1 = ' ';
  do {
    if (readSplitLineWithStatus(lines_, column1, line) != 0) return Preamble::EndOfFile;
  } while (column1 == 'c' || column1 == 'C');
  separatorLine_ = this->line();
  separatorBlank_ = column1 == ' ' && allBlank(line);
  return Preamble::Entries;
}

LibraryReader::Header LibraryReader::readHeader(EntryHeader& header, std::int64_t& firstLine,
                                                EntryFault& fault) {
  const std::int64_t before = line();
  const ValueRef values[] = {header.nei, header.Nspin, header.Ltot, header.zz, header.key};
  ReadDetail detail;
  const int status = readValuesWithStatus(lines_, values, detail);
  firstLine = detail.firstValueLine == 0
                  ? 0
                  : before + static_cast<std::int64_t>(detail.firstValueLine);
  if (status == 0) {
    headerRead_ = true;
    return Header::Read;
  }
  // The regular end of the library. Once a value has been met, the same status means a header cut
  // short and falls through to the fault.
  if (status == kStatusEndOfFile && detail.firstValueLine == 0) return Header::EndOfFile;
  fault = EntryFault{};
  fault.fatalInRun = false;
  fault.line = line();
  if (status == kStatusEndOfFile) {
    fault.number = errc::kEndOfFile;
    fault.message = "end of file inside an entry header (nei Nspin Ltot zz key)";
  } else {
    fault.number = status;
    fault.column = detail.column;
    fault.message = "entry header: " + readFailure(lines_, status, detail.value).cause();
  }
  if (!headerRead_ && !separatorBlank_) {
    // The usual cause: the first header written on the line that ends the
    // title and comments, which is never read.
    fault.message += "; line " + std::to_string(separatorLine_) +
                     " ends the title and comments and is never read for values, but is not "
                     "blank: a header there is lost (a blank line before it keeps it)";
  }
  return Header::Fault;
}

bool LibraryReader::skipEntry() {
  Field80 line{};
  // The test covers columns 1 to 80, while loadTables tests 1 to 81: a line with text in column 81
  // alone ends a skipped entry but not a loaded one.
  do {
    if (readWholeLineWithStatus(lines_, line) != 0) return false;
  } while (!allBlank(line));
  return true;
}

EntryFault LibraryReader::endOfFile(std::string message) const {
  EntryFault fault;
  fault.number = errc::kEndOfFile;
  fault.line = line();
  fault.message = std::move(message);
  return fault;
}

// Adds to nsum and appends to lines without clearing them, so the caller passes 0 and an empty
// list. Until something fails, t equals orbitalsSeen and j equals termsSeen, which keeps the
// indexes t - 1 and j - 1 within the capacity already checked.
std::optional<EntryFault> LibraryReader::loadTables(TableLineParser& parser, WaveFunction& wf,
                                                    std::int32_t& nsum,
                                                    std::vector<OrbitalLines>& lines,
                                                    std::int64_t& closingLine, bool stopAtFault,
                                                    std::vector<EntryFault>* later) {
  std::optional<EntryFault> first;
  // Stamps the fault with the line read last. The first one becomes the return value and ends the
  // loading from the next line on; further ones are kept if the caller gave a list.
  auto fail = [&](int number, std::size_t column, std::string message, FaultKind kind) {
    EntryFault fault{number, line(), column, std::move(message), true, kind};
    if (!first) {
      first = std::move(fault);
    } else if (later != nullptr) {
      later->push_back(std::move(fault));
    }
  };
  // Loaded orbitals and terms of the current one.
  std::int32_t t = 0;
  std::int32_t j = 0;
  // Orbital lines of the entry and term lines since the last one, counted on
  // after a fault, when nothing more is loaded.
  std::int32_t orbitalsSeen = 0;
  std::int32_t termsSeen = 0;
  char column1 = ' ';
  Field80 rest{};
  closingLine = 0;
  for (;;) {
    if (readSplitLineWithStatus(lines_, column1, rest) != 0) {
      fail(errc::kEndOfFile, 0, "end of file before the blank line that ends the entry",
           FaultKind::Unclosed);
      wf.mxtabs = t;
      return first;
    }
    if (column1 == ' ' && allBlank(rest)) {
      closingLine = line();
      wf.mxtabs = t;
      return first;
    }
    // After a fault the lines are only read for further faults, if asked for.
    if (first && later == nullptr) continue;
    const bool loading = !first;

    ReadDetail detail;
    int status = 0;
    // The counts stop one past the capacity: that is all the checks need.
    if (column1 == '#') {
      // One line sees kMaxTables + 1 and reports the overflow; the count then rests at kMaxTables
      // + 2, so it neither reports again nor overflows.
      orbitalsSeen = std::min(orbitalsSeen + 1, kMaxTables + 2);
      termsSeen = 0;
      if (orbitalsSeen > kMaxTables) {
        if (orbitalsSeen == kMaxTables + 1) {
          fail(errc::kTooManyOrbitals, 0,
               "library entry has more than " + std::to_string(kMaxTables) + " orbitals",
               FaultKind::Capacity);
        }
      } else {
        WfTable unused;
        WfTable* table = &unused;
        if (loading) {
          ++t;
          j = 0;
          lines.push_back({line(), {}});
          table = &wf.tables[t - 1];
        }
        status = parser.orbital(rest, *table, detail);
        if (loading) nsum = wrappingSum(nsum, table->occupation);
        // The values stand in columns 2 to 81 of the line.
        if (detail.column > 0) ++detail.column;
      }
    } else if (orbitalsSeen == 0) {
      // termsSeen serves as a flag here, so a run of stray term lines gives one fault.
      if (termsSeen == 0) {
        termsSeen = 1;
        fail(errc::kTermBeforeOrbital, 0, "term line before the first orbital line",
             FaultKind::TermBeforeOrbital);
      }
    } else {
      termsSeen = std::min(termsSeen + 1, kMaxTerms + 2);
      if (termsSeen > kMaxTerms) {
        if (termsSeen == kMaxTerms + 1) {
          fail(errc::kTooManyTerms, 0,
               "library entry has more than " + std::to_string(kMaxTerms) + " terms in one orbital",
               FaultKind::Capacity);
        }
      } else {
        StoTerm unused;
        StoTerm* term = &unused;
        if (loading) {
          ++j;
          WfTable& table = wf.tables[t - 1];
          table.nterms = j;
          lines.back().terms.push_back(line());
          term = &table.terms[j - 1];
        }
        status = parser.term(column1, rest, *term, detail);
      }
    }
    // The parser sees one line on its own, so its end of file means missing values, not the end of
    // the library.
    if (status == kStatusEndOfFile) {
      fail(errc::kEndOfFile, 0, "the line holds fewer than three values", FaultKind::Unreadable);
    } else if (status != 0) {
      fail(status, detail.column, readFailure(lines_, status, detail.value).cause(),
           FaultKind::Unreadable);
    }
    if (first && stopAtFault) {
      wf.mxtabs = t;
      return first;
    }
  }
}

}  // namespace stotab
