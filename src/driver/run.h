#pragma once
// One run of the tool in the working directory: read the selection, load,
// evaluate, report, write the page, close. Returns the exit status (0, or 1
// after a fatal report on standard error).

#include <cstdint>

namespace stotab {

int runStotab();

// The integer nuclear charge of a selection: zz times the binary32 charge
// factor 1.00001, truncated toward zero; -2147483648 when the product is not a
// number or lies outside the 32-bit range.
std::int32_t chargeFromSelection(double zz);

}  // namespace stotab
