/*
 * Builds short unpadded names from a wave function's numbers, taking the charge from the same
 * ionCharge as the page's ion line and the shell letters from the table behind the page's nl
 * labels.
 */
#include "reports/labels.h"

#include <array>
#include <charconv>

#include "reports/element_tables.h"
#include "reports/page_parts.h"

namespace stotab {

std::string elementLabel(std::int32_t Z) {
  if (Z < 1 || Z > kElementCount) return "Z" + std::to_string(Z);
  const std::string_view symbol = elementSymbol(Z);
  // The pad is cut: " H" for Z = 1 becomes "H".
  return std::string(symbol.substr(symbol.find_first_not_of(' ')));
}

std::string ionLabel(const WaveFunction& wf) {
  std::string label = elementLabel(wf.Z);
  const IonCharge charge = ionCharge(wf);
  if (charge.sign == " ") return label;
  label += charge.sign;
  // A charge of 1 shows its sign alone in both directions; Z = 8 with nei = 10 gives "O-2".
  if (charge.magnitude != 1) label += std::to_string(charge.magnitude);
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
  return std::to_string(principalOf(nl)) + std::string(tableShellLetter(angularOf(nl)));
}

std::string realText(double value) {
  std::array<char, 32> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  std::string text(buffer.data(), end);
  // to_chars writes 2.0 as "2", which becomes "2.0"; "1e+30" has an e and stays.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace stotab
