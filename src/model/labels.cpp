/*
 * Builds names from the integers of a wave function: the ion label extends the element label by a
 * signed charge, and the configuration text joins an orbital label and an occupation for each
 * loaded table. realText works on a bare number.
 */
#include "model/labels.h"

#include <array>
#include <charconv>

#include "model/angular_letters.h"
#include "model/elements.h"

namespace stotab {

std::string elementLabel(std::int32_t Z) {
  if (!isElement(Z)) return "Z" + std::to_string(Z);
  return std::string(chemicalSymbol(Z));
}

std::string ionLabel(const WaveFunction& wf) {
  std::string label = elementLabel(wf.Z);
  // The charge wraps like the 32-bit difference of the header's values.
  const std::uint32_t difference =
      static_cast<std::uint32_t>(wf.Z) - static_cast<std::uint32_t>(wf.nei);
  const auto charge = static_cast<std::int32_t>(difference);
  if (charge == 0) return label;
  // Negating the unsigned difference keeps the lowest charge defined: -2147483648 gives
  // 2147483648.
  const std::uint32_t magnitude = charge < 0 ? 0u - difference : difference;
  label += charge < 0 ? '-' : '+';
  if (magnitude != 1) label += std::to_string(magnitude);
  return label;
}

std::string configurationText(const WaveFunction& wf) {
  std::string text;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    if (i > 0) text += ' ';
    text += orbitalLabel(table.nl);
    text += std::to_string(table.occupation);
  }
  return text;
}

std::string orbitalLabel(std::int32_t nl) {
  const std::string_view letter = shellLetterOfL(angularOf(nl));
  // A code of -12 splits into n = -1 and l = -2, so it shows as "-1?".
  return std::to_string(principalOf(nl)) +
         (letter.empty() ? std::string("?") : std::string(letter));
}

std::string realText(double value) {
  std::array<char, 32> buffer{};
  // The shortest form of a double fits in 32 characters, so the error code goes unread.
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  std::string text(buffer.data(), end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace stotab
