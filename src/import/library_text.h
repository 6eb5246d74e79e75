#pragma once
// The library made of imported entries: a title, a comment block that says
// what the entries are and keeps every entry's published energies, and the
// entries in the order given.

#include <cstdint>
#include <string>
#include <vector>

#include "import/published_table.h"

namespace stotab {

// "Published Hartree-Fock wave functions: He, Fe+, H- (key 2)"; for many
// entries, their number and the first and last ("of 200 atoms and ions, He to Lr").
std::string importedTitle(const std::vector<ImportedEntry>& entries, std::int32_t key);

// The whole library text, lines ended by LF.
std::string importedLibrary(const std::vector<ImportedEntry>& entries, std::int32_t key,
                            const std::string& title);

}  // namespace stotab
