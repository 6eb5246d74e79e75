#pragma once
// The texts that name an entry on the site's own pages and in its manifest:
// its term, its configuration with superscript occupations, its charge.

#include <cstdint>
#include <string>

#include "model/wave_function.h"

namespace stotab {

// The term in HTML: "<sup>6</sup>D" from Nspin 6 and Ltot 2 (termSymbol's "6D").
std::string termHtml(std::int32_t Nspin, std::int32_t Ltot);

// The loaded orbitals with their occupations as superscripts, in library
// order: "1s<sup>2</sup> 2s<sup>1</sup>".
std::string configurationHtml(const WaveFunction& wf);

// One shell of it: "3d<sup>6</sup>"; an l without a letter shows "?".
std::string shellHtml(std::int32_t n, std::int32_t l, std::int32_t occupation);

// The charge Z - nei as the 32-bit difference: "0", "+2", "-1".
std::string chargeText(std::int32_t Z, std::int32_t nei);

}  // namespace stotab
