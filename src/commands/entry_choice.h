#pragma once
// How a command picks one entry of a library: by a selection read as
// stotab.inp is read (--select "NEI ZZ KEY"), or by its place in file order
// (--entry N, from 1: the numbers of `stotab list`), with the name the site
// gives it.

#include <cstdint>
#include <optional>
#include <string>

#include "library/library_scan.h"

namespace stotab {

// The three values of --select, by the free-form rules of stotab.inp; none,
// with `problem` saying why, when they cannot be read.
std::optional<AtomSelection> parseSelection(const std::string& text, std::string& problem);

// The library's entries scanned up to the one whose header is on
// `headerLine`, or up to the `count`-th one, with the site's name for it.
struct NamedEntry {
  std::optional<LibraryEntry> entry;  // the entry asked for, when there is one
  std::string name;
  std::int64_t entries = 0;  // entries scanned: the entry's number when found
};

NamedEntry scanForEntry(LineSource& library, std::int64_t headerLine, std::int64_t count);

}  // namespace stotab
