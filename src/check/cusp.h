#pragma once
// The nuclear cusp of an s orbital: near the nucleus an exact orbital falls
// off as R(r) = R(0) (1 - Z r), so -R'(0) / (Z R(0)) is 1.

#include <cstdint>
#include <optional>

#include "model/wave_function.h"

namespace stotab {

// -R'(0) / (Z R(0)) of the orbital's radial function, from its normalised
// terms; nullopt when no term has n = 1 (R(0) is then 0) or Z is 0.
std::optional<double> cuspRatio(const WfTable& table, std::int32_t Z);

}  // namespace stotab
