#pragma once
// The values of the props command's options, read and checked before any
// entry is touched: the property names of --what, the grids
// FROM:TO:N[:log], and the core orbitals of --core.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/wave_function.h"
#include "properties/properties.h"
#include "props_output/props_entry.h"

namespace stotab {

// "name,name,...": names of kPropsSectionNames, or "all".
std::optional<PropsContent> parseWhat(std::string_view text, std::string& problem);

// "FROM:TO:N" or "FROM:TO:N:log", checked by validateGridRange.
std::optional<GridRange> parseGrid(std::string_view text, std::string& problem);

// --core: "none", or orbitals by number from 1 or by label ("1,2,3" or
// "1s,2s,2p"), as each entry resolves them.
struct CoreChoice {
  bool none = false;
  std::vector<std::string> items;
};
std::optional<CoreChoice> parseCore(std::string_view text, std::string& problem);

// The 0-based orbitals of `wf` that `choice` names; none, with `problem`
// saying why, when it names an orbital the entry lacks or one twice.
std::optional<std::vector<int>> resolveCore(const WaveFunction& wf, const CoreChoice& choice,
                                            std::string& problem);

}  // namespace stotab
