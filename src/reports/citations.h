#pragma once
// Citation settings of the reports: the author lists and web addresses that
// the reference blocks of "stotab.out" and the citation blocks of "stotab.htm"
// write for each data-set family. A site publishing the pages sets its own
// values here; the texts are written unchanged (an apostrophe in a name is
// fine, the templates quote it).

#include <string_view>

namespace stotab::citations {

// key 1: Roothaan-Hartree-Fock functions of the 1974 tables.
inline constexpr std::string_view kRhf1974Authors = "Authors of the 1974 tables";

// key 2: Roothaan-Hartree-Fock functions of the 1993 tables.
inline constexpr std::string_view kRhf1993FirstAuthor = "First author of the 1993 tables";
inline constexpr std::string_view kRhf1993Page = "http://www.example.org/rhf-1993/";

// key 3: relativistic functions.
inline constexpr std::string_view kRelativistic1997Authors = "Authors of the 1997 paper";
inline constexpr std::string_view kRelativistic2001Authors = "Authors of the 2001 paper";
inline constexpr std::string_view kRelativisticPage = "http://www.example.org/relativistic/";

// keys 100 and above: the database's credit. The base address is also the
// service address of the text report's reference block.
inline constexpr std::string_view kDatabaseAuthor = "Author of the database";
inline constexpr std::string_view kDatabaseFirstPage = "http://www.example.org/database/index.html";
inline constexpr std::string_view kDatabaseBase = "http://www.example.org/database/";

// An address without its scheme and separator: "www.example.org/x/" for
// "http://www.example.org/x/"; an address without "://" stays as it is.
constexpr std::string_view withoutScheme(std::string_view address) {
  const auto separator = address.find("://");
  return separator == std::string_view::npos ? address : address.substr(separator + 3);
}

}  // namespace stotab::citations
