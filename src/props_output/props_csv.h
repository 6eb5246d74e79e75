#pragma once
// The properties on one grid as CSV: a header row, then one row per grid
// point, the grid's variable first; lines end in "\n" and no field needs
// quotes. Numbers read back to the same double; NaN is "nan", infinities
// "inf" and "-inf".
//
// One entry: the columns of every section asked for, totals and each
// orbital's (headings as columnHeading). Every entry of a library: each row
// starts with the entry's number and header values, entry,nei,zz,key, and
// holds the totals only, entry after entry under one header row.

#include <optional>
#include <string>

#include "props_output/props_entry.h"

namespace stotab {

// What keeps `content` from being one CSV: sections off the grids, on more
// than one grid, or (for every entry) per-orbital columns alone. Empty when
// it can be written.
std::optional<std::string> propsCsvProblem(const PropsContent& content, bool everyEntry);

std::string propsCsv(const PropsEntry& entry, const PropsContent& content);

// For every entry: the header row (the grid's variable taken from `first`),
// and each entry's rows.
std::string propsCsvEveryEntryHeader(const PropsEntry& first, const PropsContent& content);
std::string propsCsvEveryEntryRows(const PropsEntry& entry, const PropsContent& content);

}  // namespace stotab
