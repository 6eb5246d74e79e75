#pragma once
// The library scanner: every entry of a library file, with its line numbers,
// loaded in memory exactly as the run without arguments loads it through its
// scratch file, and with what stops an entry from being read as a value
// instead of a fatal report.
//
//   TextFile file("atoms.src", TextFile::Mode::Read);
//   LibraryScanner scanner(file);
//   while (std::optional<LibraryEntry> entry = scanner.next()) {
//     if (entry->fault) { ... entry->fault->line, entry->fault->message ... }
//     else { ... *entry->wf ... }
//   }

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "library/entry_fault.h"
#include "library/entry_match.h"
#include "model/wave_function.h"
#include "records/line_source.h"

namespace stotab {

struct LibraryEntry {
  // The line of the header's first value, and the header as read: values it
  // leaves null keep those of the header before it.
  std::int64_t headerLine = 0;
  EntryHeader header;
  // Whether all five header values were read; when not, the entry is only its
  // fault, and the scan ends with it.
  bool headerRead = false;
  // The lines of the loaded orbitals and their terms, and the blank line that
  // ends the entry (0 when the file ended first).
  std::vector<OrbitalLines> lines;
  std::int64_t closingLine = 0;
  // The wave function that the run without arguments loads for a selection
  // that picks this entry: nei, Z and key as the run sets them from the
  // selection, the rest from the entry. The scan uses the entry's own header
  // (its nei, zz and key); findEntry the selection searched for. Never null.
  std::unique_ptr<WaveFunction> wf;
  // The sum of the loaded occupations, as the loader compares it with nei.
  std::int32_t nsum = 0;
  // What stops the entry from being read: an unreadable value, more orbitals
  // or terms than the capacity, a term line before the first orbital line, the
  // end of the file before the closing blank line, or an unreadable header.
  // An entry with a fault is not to be evaluated.
  std::optional<EntryFault> fault;
  // The faults after the first, found on the lines up to the closing line
  // without loading them: every further line with an unreadable value, every
  // further overflow of the capacity, the end of the file before the closing line.
  std::vector<EntryFault> laterFaults;
};

class LibraryReader;

class LibraryScanner {
 public:
  explicit LibraryScanner(LineSource& library);
  ~LibraryScanner();
  LibraryScanner(const LibraryScanner&) = delete;
  LibraryScanner& operator=(const LibraryScanner&) = delete;

  // The next entry in file order; nullopt after the last one. An empty file
  // gives one entry with only its fault (no title line); after an entry whose
  // header cannot be read, or that the file ends in, nothing follows.
  std::optional<LibraryEntry> next();

 private:
  std::unique_ptr<LibraryReader> reader_;
  EntryHeader header_;  // carries null values over from one header to the next
  bool started_ = false;
  bool done_ = false;
};

// Every entry of the library, in file order.
std::vector<LibraryEntry> scanLibrary(LineSource& library);

// What the run without arguments finds for a selection.
struct EntrySearch {
  // The first entry that matches, loaded (with its fault, if the run would
  // stop with a fatal report while loading it); nullopt when none matches.
  std::optional<LibraryEntry> entry;
  // What ended the search before a match: a fault for which the run stops
  // with a fatal report (an empty file, the end of the file inside an entry
  // being skipped), or an unreadable header, after which the run goes on as
  // if no entry matched (fatalInRun false).
  std::optional<EntryFault> fault;
};

// Searches as the loader does: entries that do not match are skipped unparsed,
// up to a line whose first 80 columns are blank; the first match is loaded.
EntrySearch findEntry(LineSource& library, const AtomSelection& selection);

// Every header the search reads when no entry matches, in file order, and the
// fault that ends it early, if any. For any selection, findEntry loads the
// first of these headers that matches, and meets `end` when none does.
struct SearchedHeader {
  std::int64_t line = 0;  // the line of the header's first value
  EntryHeader header;
};
struct SearchPath {
  std::vector<SearchedHeader> headers;
  std::optional<EntryFault> end;
};
SearchPath searchPath(LineSource& library);

// The same search one header at a time, for a reader that goes through the
// library as it is read.
class SearchWalk {
 public:
  explicit SearchWalk(LineSource& library);
  ~SearchWalk();
  SearchWalk(const SearchWalk&) = delete;
  SearchWalk& operator=(const SearchWalk&) = delete;

  // The next header the search reads; nullopt once it has ended.
  std::optional<SearchedHeader> next();
  // After the end: the fault that ended it early, if any.
  const std::optional<EntryFault>& end() const { return end_; }
  bool ended() const { return done_; }

 private:
  std::unique_ptr<LibraryReader> reader_;
  EntryHeader header_;
  bool started_ = false;
  bool inEntry_ = false;  // a header was given: its entry is to be skipped
  bool done_ = false;
  std::optional<EntryFault> end_;
};

}  // namespace stotab
