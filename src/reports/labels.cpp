#include "reports/labels.h"

#include "reports/element_tables.h"
#include "reports/page_parts.h"

namespace stotab {

std::string elementLabel(std::int32_t Z) {
  if (Z < 1 || Z > kElementCount) return "Z" + std::to_string(Z);
  const std::string_view symbol = elementSymbol(Z);
  return std::string(symbol.substr(symbol.find_first_not_of(' ')));
}

std::string ionLabel(const WaveFunction& wf) {
  std::string label = elementLabel(wf.Z);
  const IonCharge charge = ionCharge(wf);
  if (charge.sign == " ") return label;
  label += charge.sign;
  if (charge.magnitude != 1) label += std::to_string(charge.magnitude);
  return label;
}

std::string orbitalLabel(const WfTable& table) {
  return std::to_string(principalOf(table.nl)) + std::string(tableShellLetter(angularOf(table.nl)));
}

std::string configurationText(const WaveFunction& wf) {
  std::string text;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    if (i > 0) text += ' ';
    text += orbitalLabel(table);
    text += std::to_string(table.occupation);
  }
  return text;
}

}  // namespace stotab
