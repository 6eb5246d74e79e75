#pragma once
// The rows that describe library entries to a user: one per entry, as a text
// table with aligned columns or as JSON objects with the same fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "library/library_scan.h"

namespace stotab {

struct EntryRow {
  std::int64_t line = 0;  // the line of the header's first value
  std::optional<EntryHeader> header;  // none when the header cannot be read
  std::string ion;                    // "Fe+2"; empty without a header
  // The loaded orbitals and terms; none for an entry that cannot be read.
  std::optional<int> orbitals;
  std::optional<int> terms;
  std::string configuration;  // "1s2 2s2 2p6"
  std::optional<EntryFault> fault;
};

EntryRow entryRow(const LibraryEntry& entry);

// "LIBRARY:LINE: message", with the column in the message where it is known.
std::string faultLine(std::string_view library, const EntryFault& fault);

// A header row, then one row per entry; numbers right-aligned, texts left.
std::string entryRowsTable(const std::vector<EntryRow>& rows);

// An object naming an entry: its header line, then nei, zz and key (null
// without a header); the commands add their own fields after them.
nlohmann::ordered_json entryJsonStart(std::int64_t line, const std::optional<EntryHeader>& header);

// An array of objects: line, nei, zz, key, Nspin, Ltot, ion, orbitals, terms,
// configuration and error (null, or its line, column and message).
nlohmann::ordered_json entryRowsJson(const std::vector<EntryRow>& rows);

}  // namespace stotab
