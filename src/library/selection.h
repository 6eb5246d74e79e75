#pragma once
// From a selection to the wave function a run starts with: the selection's
// nei and key, and the integer nuclear charge Z derived from its zz.

#include <cstdint>

#include "library/entry_match.h"
#include "model/wave_function.h"

namespace stotab {

// The integer nuclear charge of a selection: zz times the binary32 charge
// factor 1.00001, truncated toward zero; -2147483648 when the product is not a
// number or lies outside the 32-bit range.
std::int32_t chargeFromSelection(double zz);

// Puts the selection's nei and key and the charge Z into `wf`.
void applySelection(const AtomSelection& selection, WaveFunction& wf);

// The selection that names an entry by its own header.
constexpr AtomSelection selectionOf(const EntryHeader& header) {
  return {header.nei, header.zz, header.key};
}

}  // namespace stotab
