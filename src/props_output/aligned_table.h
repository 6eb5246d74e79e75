#pragma once
// Text tables for people: columns as wide as their widest cell, two blanks
// between them, numbers right-aligned and texts left-aligned. The last column
// is not padded, so that no line ends in blanks.

#include <span>
#include <string>
#include <vector>

namespace stotab {

enum class Align { kLeft, kRight };

using TableRow = std::vector<std::string>;

// The rows (the first is usually the headings), each line ending in "\n".
// A row shorter than `aligns` leaves its last cells empty.
std::string alignedTable(std::span<const Align> aligns, const std::vector<TableRow>& rows);

}  // namespace stotab
