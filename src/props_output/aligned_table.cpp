/*
 * Measures every column in a first pass over the rows and pads the cells to those widths in a
 * second; cells beyond `aligns` are ignored in both passes.
 */
#include "props_output/aligned_table.h"

#include <algorithm>

namespace stotab {

std::string alignedTable(std::span<const Align> aligns, const std::vector<TableRow>& rows) {
  std::vector<std::size_t> widths(aligns.size(), 0);
  for (const TableRow& row : rows) {
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], row[c].size());
  }
  std::string text;
  for (const TableRow& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < aligns.size(); ++c) {
      const std::string empty;
      const std::string& cell = c < row.size() ? row[c] : empty;
      if (c > 0) line += "  ";
      const std::string padding(widths[c] - cell.size(), ' ');
      if (aligns[c] == Align::kRight) line += padding;
      line += cell;
      if (aligns[c] == Align::kLeft) line += padding;
    }
    // On a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // line is erased and just the "\n" remains.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

}  // namespace stotab
