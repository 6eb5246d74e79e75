#pragma once
// The published energies a library keeps in its comment block ("c published
// ..." lines), matched with the entries they name, and the comparison of an
// entry's own term and kinetic energies with them.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "check/library_check.h"
#include "library/library_scan.h"
#include "library/published_line.h"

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

// The published-energies lines of the comment block (the lines after the
// title that start with c or C).
PublishedLines readPublishedLines(std::string_view text);

// For each entry, the record that names it, or null: a record names the
// first entry whose header a selection of its nei, zz and key matches. A
// record that names no entry, or an entry an earlier record names, is added
// to `fileFindings`.
std::vector<const PublishedRecord*> matchPublished(const PublishedLines& lines,
                                                   const std::vector<LibraryEntry>& entries,
                                                   std::vector<Finding>& fileFindings);

// The entry's energies against the published ones: a finding on the header
// line for each beyond kPublishedTolerance relative. `termEnergy` is the
// energy of the header's term, when known.
std::vector<Finding> comparePublished(const PublishedRecord& record, std::int64_t headerLine,
                                      std::optional<double> termEnergy, double kinetic);

}  // namespace stotab
