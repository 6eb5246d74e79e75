#pragma once
// The properties as text for people: for each entry a title line, then each
// section asked for as an aligned table under its name (the basis, the
// report's quantities, the moments, then the grids with the CSV's headings).
// Numbers are the shortest text that reads back to the same double.

#include <string>

#include "props_output/props_entry.h"

namespace stotab {

std::string propsTable(const PropsEntry& entry, const PropsContent& content);

}  // namespace stotab
