#pragma once
// The steps in which the library file is read, shared by the loader of the run
// without arguments and by the scanner: the title and the comment block, entry
// headers, entries skipped unparsed, and the table lines of an entry being
// loaded. Every step reports the end of the file or an unreadable value as a
// value; the loader turns those into its fatal reports, the scanner into the
// faults of the entries it yields.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/entry_fault.h"
#include "library/entry_match.h"
#include "model/wave_function.h"
#include "records/free_form.h"

namespace stotab {

// Reads values from one orbital or term line: the run through the scratch file,
// the scanner in memory. Returns 0 or the read status, with `detail` filled.
class TableLineParser {
 public:
  virtual int orbital(const Field80& columns2to81, WfTable& table, ReadDetail& detail) = 0;
  virtual int term(char column1, const Field80& columns2to81, StoTerm& term,
                   ReadDetail& detail) = 0;

 protected:
  ~TableLineParser() = default;
};

class LibraryReader {
 public:
  explicit LibraryReader(LineSource& library) : library_(library) {}

  // Number of the line read last (0 before the first).
  std::int64_t line() const { return lines_.count; }
  std::string_view name() const { return library_.name(); }

  enum class Preamble { Entries, NoTitle, EndOfFile };
  // The title and the comment block; the line that ends the block is not
  // used. NoTitle for an empty file; EndOfFile when the file ends in the
  // comment block (no entries).
  Preamble readPreamble();

  enum class Header { Read, EndOfFile, Fault };
  // The five header values into `header`; values a header leaves null keep
  // what the previous header put there. `firstLine` is the line of its first
  // value. EndOfFile when no value was left in the file; Fault (with `fault`,
  // fatalInRun false) for an unreadable value or a header cut short by the end;
  // the fault of the first header names a separator line that is not blank.
  Header readHeader(EntryHeader& header, std::int64_t& firstLine, EntryFault& fault);

  // Skips an entry that does not match, unparsed, up to a line whose first 80
  // columns are blank. False when the file ends first.
  bool skipEntry();

  // Loads the table lines of the entry after its header, up to its closing
  // blank line (column 1 and columns 2 to 81 blank): sets `mxtabs`, the
  // tables and `nsum` (the occupations added, wrapping at 32 bits). Capacity
  // and order are checked before a line is parsed. Returns the first fault;
  // with `stopAtFault` false, the lines after a fault are read up to the
  // closing line without being loaded; `later`, when given, receives the faults
  // found on them (each further line with an unreadable value, each further
  // overflow of the capacity, the end of the file before the closing line).
  // `closingLine` is 0 when the file ended.
  std::optional<EntryFault> loadTables(TableLineParser& parser, WaveFunction& wf,
                                       std::int32_t& nsum, std::vector<OrbitalLines>& lines,
                                       std::int64_t& closingLine, bool stopAtFault,
                                       std::vector<EntryFault>* later = nullptr);

  // The fault of the end of the file where the data must go on.
  EntryFault endOfFile(std::string message) const;

 private:
  // Counts the lines read through it.
  struct NumberedLines final : LineSource {
    explicit NumberedLines(LineSource& lines) : source(lines) {}
    bool readLine(std::string& text, std::size_t keep, bool& cut) override {
      if (!source.readLine(text, keep, cut)) return false;
      ++count;
      return true;
    }
    std::string_view name() const override { return source.name(); }
    LineSource& source;
    std::int64_t count = 0;
  };

  LineSource& library_;
  NumberedLines lines_{library_};
  // The line that ends the title and comments, never read for values, and
  // whether it is blank; whether a header has been read since.
  std::int64_t separatorLine_ = 0;
  bool separatorBlank_ = true;
  bool headerRead_ = false;
};

}  // namespace stotab
