/*
 * Joins the multiplicity to the letter of L, taking an empty view from termLetterOfL as the cue
 * for brackets.
 */
#include "model/angular_letters.h"

namespace stotab {

std::string termSymbol(std::int32_t multiplicity, std::int32_t L) {
  const std::string_view letter = termLetterOfL(L);
  return std::to_string(multiplicity) +
         (letter.empty() ? "[L=" + std::to_string(L) + "]" : std::string(letter));
}

}  // namespace stotab
