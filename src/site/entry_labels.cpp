#include "site/entry_labels.h"

#include "reports/element_tables.h"
#include "reports/labels.h"
#include "site/html.h"

namespace stotab {

namespace {

std::string termLetterText(std::int32_t Ltot) {
  const std::string_view letter = termLetter(Ltot);
  return letter == " " ? "L=" + std::to_string(Ltot) : std::string(letter);
}

}  // namespace

std::string termText(std::int32_t Nspin, std::int32_t Ltot) {
  return std::to_string(Nspin) + termLetterText(Ltot);
}

std::string termHtml(std::int32_t Nspin, std::int32_t Ltot) {
  return "<sup>" + std::to_string(Nspin) + "</sup>" + termLetterText(Ltot);
}

std::string configurationHtml(const WaveFunction& wf) {
  std::string text;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    if (!text.empty()) text += ' ';
    text += escapeHtml(orbitalLabel(table.nl));
    text += "<sup>" + std::to_string(table.occupation) + "</sup>";
  }
  return text;
}

std::string chargeText(std::int32_t Z, std::int32_t nei) {
  const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(Z) -
                                           static_cast<std::uint32_t>(nei));
  std::string text = d > 0 ? "+" : "";
  text += std::to_string(d);
  return text;
}

}  // namespace stotab
