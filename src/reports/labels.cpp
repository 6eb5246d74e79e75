#include "reports/labels.h"

#include "reports/element_tables.h"
#include "reports/page_parts.h"

namespace stotab {

std::string ionLabel(const WaveFunction& wf) {
  std::string label;
  if (wf.Z >= 1 && wf.Z <= kElementCount) {
    const std::string_view symbol = elementSymbol(wf.Z);
    label = symbol.substr(symbol.find_first_not_of(' '));
  } else {
    label = "Z" + std::to_string(wf.Z);
  }
  const IonCharge charge = ionCharge(wf);
  if (charge.sign == " ") return label;
  label += charge.sign;
  if (charge.magnitude != 1) label += std::to_string(charge.magnitude);
  return label;
}

std::string configurationText(const WaveFunction& wf) {
  std::string text;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    if (i > 0) text += ' ';
    text += std::to_string(principalOf(table.nl));
    text += tableShellLetter(angularOf(table.nl));
    text += std::to_string(table.occupation);
  }
  return text;
}

}  // namespace stotab
