#pragma once
// The properties on one grid as CSV: a header row, then one row per grid
// point, the grid's variable first; lines end in "\n" and no field needs
// quotes. Each heading carries its unit in brackets ("r [bohr]",
// "rho [bohr^-3]"). Numbers read back to the same double; NaN is "nan",
// infinities "inf" and "-inf".
//
// One entry: the columns of every section asked for, totals and each
// orbital's (headings as columnHeading). Every entry of a library: each row
// starts with the entry's label, Z, charge, nei, zz, key and number
// (label,Z,charge,nei,zz,key,entry) and holds the totals only, entry after
// entry under one header row. The grid's variable is that of the first
// section: p for momentum with compton, q for compton alone.

#include <optional>
#include <string>

#include "props_output/props_entry.h"
#include "props_output/text_sink.h"

namespace stotab {

// What keeps `content` from being one CSV: sections off the grids, on more
// than one grid, or (for every entry) per-orbital columns alone. Empty when
// it can be written.
std::optional<std::string> propsCsvProblem(const PropsContent& content, bool everyEntry);

void writePropsCsv(BufferedText& out, const PropsEntry& entry, const PropsContent& content);

// For every entry: the header row (the grid's variable taken from `first`),
// and each entry's rows.
void writePropsCsvEveryEntryHeader(BufferedText& out, const PropsEntry& first,
                                   const PropsContent& content);
void writePropsCsvEveryEntryRows(BufferedText& out, const PropsEntry& entry,
                                 const PropsContent& content);

// writePropsCsv into a string.
std::string propsCsv(const PropsEntry& entry, const PropsContent& content);

}  // namespace stotab
