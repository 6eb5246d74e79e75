#include "reports/report_parts.h"

#include "reports/element_tables.h"

namespace stotab {

ShellLabel shellLabel(std::int32_t nl) {
  return {principalOf(nl), tableShellLetter(angularOf(nl))};
}

std::string quoted(std::string_view text) {
  std::string element = "'";
  for (char c : text) {
    if (c == '\'') element += '\'';
    element += c;
  }
  element += '\'';
  return element;
}

}  // namespace stotab
