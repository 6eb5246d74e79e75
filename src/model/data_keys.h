#pragma once
// Data-set keys whose entries are treated apart: the relativistic functions
// (no orbital energies and no energies are reported for them) and the
// database functions, keys of 100 and above.

#include <cstdint>

namespace stotab {

inline constexpr std::int32_t kRelativisticKey = 3;
inline constexpr std::int32_t kFirstDatabaseKey = 100;

}  // namespace stotab
