#pragma once
// The published energies a library keeps in its comment block ("c published
// ..." lines), matched with the entries they name, and the comparison of an
// entry's own term and kinetic energies with them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/library_check.h"
#include "library/library_scan.h"
#include "library/published_line.h"
#include "records/line_source.h"

namespace stotab {

// How far, relative to the published value (or to 1 hartree, for values
// below it), an entry's energy may lie from it.
inline constexpr double kPublishedTolerance = 2e-7;

struct PublishedRecord {
  std::int64_t line = 0;
  PublishedEnergies values;
};

struct PublishedLines {
  std::vector<PublishedRecord> records;  // in line order
  // Lines that cannot be read, as file findings.
  std::vector<Finding> findings;
};

// The library's lines as they are read, passed on unchanged, with the
// published-energies lines of its comment block (the lines after the title
// that start with c or C) read whole on the way.
class PublishedComments final : public LineSource {
 public:
  explicit PublishedComments(LineSource& library) : library_(library) {}

  bool readLine(std::string& text, std::size_t keep, bool& cut) override;
  std::string_view name() const override { return library_.name(); }

  // Complete once the comment block has been read.
  const PublishedLines& lines() const { return lines_; }

 private:
  LineSource& library_;
  PublishedLines lines_;
  std::int64_t number_ = 0;
  bool inComments_ = true;
  std::string whole_;
};

// The published lines of a library text (for callers that hold it all).
PublishedLines readPublishedLines(std::string_view text);

// Names each entry, in file order, with the record that names it: the first
// entry whose header a selection of the record's nei, zz and key matches.
class PublishedMatcher {
 public:
  // `lines` may still be filled after this (the comment block is read with
  // the first entry); it must outlive the matcher.
  explicit PublishedMatcher(const PublishedLines& lines);

  // The entry's record, or null. A record that names this entry after another
  // record did is added to `fileFindings`.
  const PublishedRecord* name(const LibraryEntry& entry, std::vector<Finding>& fileFindings);

  // Adds the records that named no entry to `fileFindings`.
  void finish(std::vector<Finding>& fileFindings);

 private:
  const PublishedLines& lines_;
  std::vector<bool> used_;
};

// The entry's energies against the published ones: a finding on the header
// line for each beyond kPublishedTolerance relative. `termEnergy` is the
// energy of the header's term, when known.
std::vector<Finding> comparePublished(const PublishedRecord& record, std::int64_t headerLine,
                                      std::optional<double> termEnergy, double kinetic);

}  // namespace stotab
