#pragma once
// The letters of angular momenta in the tool's own outputs: S P D F G H I K L
// M N O Q R T U V W for a term's L = 0..17 (J is left out, as spectroscopy
// does), the same in lower case for an orbital's l.

#include <cstdint>
#include <string>
#include <string_view>

namespace stotab {

inline constexpr std::int32_t kMaxLetteredL = 17;

// The letter of a total orbital angular momentum L; empty outside 0..17.
constexpr std::string_view termLetterOfL(std::int32_t L) {
  constexpr std::string_view kLetters = "SPDFGHIKLMNOQRTUVW";
  static_assert(kLetters.size() == kMaxLetteredL + 1);
  if (L < 0 || L > kMaxLetteredL) return {};
  return kLetters.substr(static_cast<std::size_t>(L), 1);
}

// The letter of an orbital's l; empty outside 0..17.
constexpr std::string_view shellLetterOfL(std::int32_t l) {
  constexpr std::string_view kLetters = "spdfghiklmnoqrtuvw";
  static_assert(kLetters.size() == kMaxLetteredL + 1);
  if (l < 0 || l > kMaxLetteredL) return {};
  return kLetters.substr(static_cast<std::size_t>(l), 1);
}

// A term's symbol, multiplicity 2S+1 then the letter of L: "1S", "9D", "2F";
// an L without a letter is written in brackets ("3[L=18]").
std::string termSymbol(std::int32_t multiplicity, std::int32_t L);

}  // namespace stotab
