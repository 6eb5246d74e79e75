#pragma once
// Short texts that name an entry, for listings, file names and index pages.

#include <cstdint>
#include <string>

#include "model/wave_function.h"

namespace stotab {

// The element symbol of Z without padding: "Fe", "H"; "Z119" for a charge
// the table lacks.
std::string elementLabel(std::int32_t Z);

// The element symbol and the charge Z - nei: "Ar", "Na+", "Fe+2", "Cl-",
// "O-2"; "Z119" stands for the symbol of a charge the table lacks.
std::string ionLabel(const WaveFunction& wf);

// An orbital's n and shell letter: "1s", "3d"; "?" for an l without a letter.
std::string orbitalLabel(const WfTable& table);

// The loaded orbitals with their occupations, in library order: "1s2 2s2 2p6".
std::string configurationText(const WaveFunction& wf);

}  // namespace stotab
