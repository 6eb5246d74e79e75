/*
 * Builds the short labels of an entry from its numbers: term, shells, configuration and charge.
 * The configuration is the shells' labels joined by spaces, without a leading or trailing one.
 */
#include "site/entry_labels.h"

#include "model/angular_letters.h"
#include "site/html.h"

namespace stotab {

std::string termHtml(std::int32_t Nspin, std::int32_t Ltot) {
  const std::string multiplicity = std::to_string(Nspin);
  // The symbol begins with the multiplicity, which is cut off by its length: "6D" loses one
  // character and leaves "D" to follow the superscript.
  return "<sup>" + multiplicity + "</sup>" +
         escapeHtml(termSymbol(Nspin, Ltot).substr(multiplicity.size()));
}

std::string shellHtml(std::int32_t n, std::int32_t l, std::int32_t occupation) {
  const std::string_view letter = shellLetterOfL(l);
  return std::to_string(n) + (letter.empty() ? std::string("?") : std::string(letter)) +
         "<sup>" + std::to_string(occupation) + "</sup>";
}

std::string configurationHtml(const WaveFunction& wf) {
  std::string text;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    if (!text.empty()) text += ' ';
    text += shellHtml(principalOf(table.nl), angularOf(table.nl), table.occupation);
  }
  return text;
}

std::string chargeText(std::int32_t Z, std::int32_t nei) {
  // The subtraction is unsigned because it then wraps, where a signed overflow would be undefined.
  const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(Z) -
                                           static_cast<std::uint32_t>(nei));
  std::string text = d > 0 ? "+" : "";
  text += std::to_string(d);
  return text;
}

}  // namespace stotab
