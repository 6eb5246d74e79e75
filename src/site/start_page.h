#pragma once
// The start page of a site, index.html: the navigation, the libraries, a
// periodic table (a CSS grid, no script) in which every element with entries
// links to them, and the atoms and ions listed by element, each linking to
// its entry's page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "site/index_page.h"

namespace stotab {

// The place of element Z = 1..118 in an 18-column table, from 1: its period
// (row) and group (column); the lanthanides and actinides in rows 9 and 10,
// columns 3 to 17. Row 0 for another Z.
struct TablePlace {
  int row = 0;
  int column = 0;
};
TablePlace periodicTablePlace(std::int32_t Z);

std::string startPageHtml(const std::vector<LibraryTitle>& libraries, std::vector<IndexRow> rows,
                          std::string_view folder, bool placeholderCitations);

}  // namespace stotab
