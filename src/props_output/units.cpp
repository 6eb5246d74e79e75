/*
 * Names a power of bohr from a constant table, so the returned view stays valid.
 */
#include "props_output/units.h"

#include <array>

namespace stotab::units {

std::string_view bohrPower(int k) {
  static constexpr std::array<std::string_view, 15> kPowers = {
      "bohr^-7", "bohr^-6", "bohr^-5", "bohr^-4", "bohr^-3", "bohr^-2", "bohr^-1", "1",
      "bohr",    "bohr^2",  "bohr^3",  "bohr^4",  "bohr^5",  "bohr^6",  "bohr^7"};
  // k = -7 is index 0; k = 8 gives 15, where at() throws.
  return kPowers.at(static_cast<std::size_t>(k + 7));
}

}  // namespace stotab::units
