#pragma once
// What an entry gets from the entries before it: an exact repeat of one of
// them, or a selection of its own nei, zz and key that the run without
// arguments answers with another entry, or never answers at all.

#include <cstddef>
#include <vector>

#include "check/library_check.h"
#include "library/library_scan.h"

namespace stotab {

// The findings of entries[index] (an entry without a fault), with `path` the
// run's search through the library that `entries` were scanned from.
std::vector<Finding> reachFindings(const SearchPath& path,
                                   const std::vector<LibraryEntry>& entries, std::size_t index);

}  // namespace stotab
