#pragma once
// Which values of an output are not finite numbers (NaN where broken data
// make a quantity undefined, an infinity where it diverges), so that a run can
// name them: "laplacian is -inf at 1 of 1000 points (the first at r = 0)",
// "<p^-2> of 2s is NaN".

#include <string>
#include <vector>

#include "props_output/props_entry.h"

namespace stotab {

// One phrase per quantity and kind of value (NaN, inf, -inf), in the order of
// the output: the basis and the report's quantities when `basisAndReport`,
// then the sections of `content`.
std::vector<std::string> nonFiniteValues(const PropsEntry& entry, const PropsContent& content,
                                         bool basisAndReport);

}  // namespace stotab
