#pragma once
// Short texts that name an entry, for listings, file names and index pages.

#include <cstdint>
#include <string>

#include "model/wave_function.h"

namespace stotab {

// The element symbol of Z: "Fe", "H"; "Z119" for a charge without an element.
std::string elementLabel(std::int32_t Z);

// The element symbol and the charge Z - nei: "Ar", "Na+", "Fe+2", "Cl-",
// "O-2"; "Z119" stands for the symbol of a charge without an element.
std::string ionLabel(const WaveFunction& wf);

// The loaded orbitals with their occupations, in library order: "1s2 2s2 2p6".
std::string configurationText(const WaveFunction& wf);

// An orbital's label from its nl code: "2p", "4f", "10s"; an l without a
// letter (a negative code) shows "?".
std::string orbitalLabel(std::int32_t nl);

// A real value as a user enters it: the shortest text that reads back as the
// same double, with a decimal point or an exponent ("18.0", "25.75", "1e+300").
std::string realText(double value);

}  // namespace stotab
