#pragma once
// Citation settings of the reports: the author lists and web addresses that
// the reference blocks of the text report and the citation blocks of the
// pages write for each data-set family. The defaults are what a run in the
// working directory writes; a site sets its own values (`stotab site
// --config`). The texts are written unchanged (an apostrophe in a name is
// fine, the templates quote it); values that the pages carry must be safe in
// them, which the settings reader checks.

#include <string>
#include <string_view>

namespace stotab {

struct CitationSettings {
  // key 1: Roothaan-Hartree-Fock functions of the 1974 tables.
  std::string rhf1974Authors = "Authors of the 1974 tables";

  // key 2: Roothaan-Hartree-Fock functions of the 1993 tables.
  std::string rhf1993FirstAuthor = "First author of the 1993 tables";
  std::string rhf1993Page = "http://www.example.org/rhf-1993/";

  // key 3: relativistic functions.
  std::string relativistic1997Authors = "Authors of the 1997 paper";
  std::string relativistic2001Authors = "Authors of the 2001 paper";
  std::string relativisticPage = "http://www.example.org/relativistic/";

  // keys 100 and above: the database's credit. The base address is also the
  // service address of the text report's reference block.
  std::string databaseAuthor = "Author of the database";
  std::string databaseFirstPage = "http://www.example.org/database/index.html";
  std::string databaseBase = "http://www.example.org/database/";

  bool operator==(const CitationSettings&) const = default;
};

// An address without its scheme and separator: "www.example.org/x/" for
// "http://www.example.org/x/"; an address without "://" stays as it is.
constexpr std::string_view withoutScheme(std::string_view address) {
  const auto separator = address.find("://");
  return separator == std::string_view::npos ? address : address.substr(separator + 3);
}

}  // namespace stotab
