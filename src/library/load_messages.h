#pragma once
// The loader's two messages: the occupations of the loaded entry do not add up
// to the selection's nei, and no entry matches the selection. Each goes to the
// console first, then into the text report, whose first lines they become.

#include <cstdint>

#include "model/wave_function.h"
#include "records/record_target.h"

namespace stotab {

// `nsum` is the sum of the loaded occupations (0 when nothing was loaded),
// `found` whether an entry matched. Writes nothing when both are as they should be.
void writeLoadMessages(const AtomSelection& selection, std::int32_t nsum, bool found,
                       RecordTarget& console, RecordTarget& report);

}  // namespace stotab
