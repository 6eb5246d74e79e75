#pragma once
// How findings name an entry: its ion label and the header values that select it.

#include <string>
#include <string_view>

#include "library/entry_match.h"

namespace stotab {

// "Ar (nei 18, zz 18.0, key 2)".
std::string entryName(const EntryHeader& header, std::string_view label);

}  // namespace stotab
