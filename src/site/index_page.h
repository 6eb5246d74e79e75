#pragma once
// The index pages of a site: hf02-18.htm, hf19-54.htm, hf55-118.htm and
// hf_excit.htm. Each is an HTML5 page in
// UTF-8 that fits a phone and a desktop without sideways scrolling (on a
// narrow screen each row becomes a block of labelled values): the navigation
// at the top, the libraries' title lines, the citation of every data-set
// family on it, and a table of its entries, sorted by electron count, then Z,
// then key, then library and file order. The entry's label links to its
// modern page. Everything that comes from a library or the settings is
// escaped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "reports/citations.h"
#include "reports/reports.h"

namespace stotab {

// One entry's row: its own loaded orbitals and header, its energies, its
// library and the name of its files in the entries' folder.
struct IndexRow {
  std::int32_t Z = 0;
  std::int32_t nei = 0;
  std::int32_t key = 0;
  std::int32_t Nspin = 0;
  std::int32_t Ltot = 0;
  struct Shell {
    std::int32_t n = 0;
    std::int32_t l = 0;
    std::int32_t occupation = 0;
  };
  std::vector<Shell> shells;  // library order
  // None where the page shows none (the relativistic key).
  std::optional<double> totalEnergy;
  std::optional<double> kineticEnergy;
  std::optional<double> potentialEnergy;
  std::optional<double> virialRatio;
  // The energy of the entry's own term, where it has one (hartree).
  std::optional<double> termEnergy;
  std::string label;    // "Fe+"
  std::string name;     // of the entry's files: "Fe+-k2"
  std::string library;  // the library's name as given
  std::size_t fileOrder = 0;  // the entry's place among all the libraries' entries
  // The outputs written beside the legacy page (their suffixes and link texts).
  bool json = true;
  bool plots = true;
};

// The site's index pages: the three that the entries' legacy pages link back
// to, and one for the tabulated functions of more than 54 electrons, which
// the legacy pages link back to the page of 19 and more (their bytes are
// fixed) and which the other index pages link to.
inline constexpr std::string_view kHeavyTabulatedIndex = "hf55-118.htm";
inline constexpr std::array<std::string_view, 4> kSiteIndexPages = {
    kFirstTabulatedIndex, kSecondTabulatedIndex, kHeavyTabulatedIndex, kDatabaseIndex};

// The index page that lists `wf`.
std::string_view siteIndexPageOf(const WaveFunction& wf);

IndexRow indexRowOf(const WaveFunction& wf, const Evaluation& results, std::string name,
                    std::size_t fileOrder);

// The title line of a library, as the pages name it.
struct LibraryTitle {
  std::string name;   // as given to the command
  std::string title;  // its first line
};

// The whole page `indexPage` (one of kSiteIndexPages) with the rows that
// belong on it (siteIndexPageOf of each row's entry); `folder` holds the entries' files.
std::string indexPageHtml(std::string_view indexPage, const std::vector<LibraryTitle>& libraries,
                          std::vector<IndexRow> rows, std::string_view folder,
                          const CitationSettings& citations, bool placeholderCitations = false);

// The report's total energy differs from the term's by more than one part in
// a million (both given).
bool reportDiffers(const IndexRow& row);

// The order of the rows on every page: electron count, Z, key, file order.
void sortRows(std::vector<IndexRow>& rows);

// The citation of a data-set family, HTML; empty for keys without one.
std::string citationHtml(std::int32_t key, const CitationSettings& citations);

}  // namespace stotab
