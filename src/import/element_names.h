#pragma once
// The element that a published table's first line names, in capitals as the
// tables write it ("IRON"), allowing for the slips of hand-typed names.

#include <cstdint>
#include <string_view>

namespace stotab {

struct NamedElement {
  std::int32_t Z = 0;  // 0 when the name is no element's
  // The element's name as written in the tables ("NIOBIUM").
  std::string_view name;
  // Whether `name` is what the table wrote (false for a misspelt name).
  bool exact = false;
  // For no element: whether several names are equally near.
  bool ambiguous = false;
};

// The element of a name in capitals: the element of that name, or else the
// one element whose name is nearest, with at most two letters wrong, left
// out, added or swapped ("CESUIM", "BERYLIUM"). Z 0 otherwise.
NamedElement elementNamed(std::string_view name);

}  // namespace stotab
