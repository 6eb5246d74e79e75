#pragma once
// Constant tables that label a wave function on the pages: element symbols by
// nuclear charge, valence configurations by electron count, and the letters
// that spell total and orbital angular momenta. Letters are returned as texts
// of length 1, symbols as texts of length 2, ready to be written as items.

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/elements.h"

namespace stotab {

// Ground-state valence configuration of the neutral atom with a given number
// of electrons: the shell filled last (nl1, occ1) and, for the transition
// elements, the outer s shell (nl2, occ2); nl2 and occ2 are 0 where the entry
// has one shell only.
struct ValenceConfig {
  std::int32_t nl1 = 0;
  std::int32_t occ1 = 0;
  std::int32_t nl2 = 0;
  std::int32_t occ2 = 0;
};

// The chemical symbol of Z = 1..kElementCount, two characters, a one-letter symbol
// right-justified (" H"); "??" for any other Z.
std::string_view elementSymbol(std::int32_t Z);

// The entry of nei = 1..54 (hydrogen to xenon); no entry outside that range.
std::optional<ValenceConfig> valenceConfig(std::int32_t nei);

// S, P, D, F, G, H for Ltot = 0..5; a blank otherwise.
std::string_view termLetter(std::int32_t Ltot);

// s, p, d, f, g, h for l = 0..5; a blank otherwise. Used in the page title.
std::string_view titleShellLetter(std::int32_t l);

// s, p, d, f, g for l = 0..4, then h, i, k, l, m for l = 5..9; "?" otherwise.
// Used in every nl label of the text report and of the page tables.
std::string_view tableShellLetter(std::int32_t l);

}  // namespace stotab
