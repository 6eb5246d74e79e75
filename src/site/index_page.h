#pragma once
// The index pages of a site: hf02-18.htm, hf19-54.htm, hf55-118.htm and
// hf_excit.htm. Each is an HTML5 page in UTF-8
// that a phone shows without zooming: the library's title line, the citation
// of every data-set family on it, and a table of its entries, sorted by
// electron count, then Z, then key, then file order. Everything that comes
// from the library or the settings is escaped.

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

// One entry's row: its own loaded orbitals and header, its energies, and the
// name of its files in the entries' folder.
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
  std::optional<double> virialRatio;
  std::string name;
  std::size_t fileOrder = 0;  // the entry's place in the library
};

IndexRow indexRowOf(const WaveFunction& wf, const Evaluation& results, std::string name,
                    std::size_t fileOrder);

// The site's index pages: the three that the entries' pages link back to, and
// one for the tabulated functions of more than 54 electrons, which the pages
// link back to the page of 19 and more (their bytes are fixed) and which the
// other index pages link to.
inline constexpr std::string_view kHeavyTabulatedIndex = "hf55-118.htm";
inline constexpr std::array<std::string_view, 4> kSiteIndexPages = {
    kFirstTabulatedIndex, kSecondTabulatedIndex, kHeavyTabulatedIndex, kDatabaseIndex};

// The index page that lists `wf`.
std::string_view siteIndexPageOf(const WaveFunction& wf);

// The whole page `indexPage` (one of kSiteIndexPages) with the rows that
// belong on it (siteIndexPageOf of each row's entry); `folder` holds the
// entries' files.
std::string indexPageHtml(std::string_view indexPage, std::string_view libraryTitle,
                          std::vector<IndexRow> rows, std::string_view folder,
                          const CitationSettings& citations);

// `text` safe in HTML text and quoted attributes: & < > " ' as references,
// control characters and bytes that are not UTF-8 as U+FFFD.
std::string escapeHtml(std::string_view text);

}  // namespace stotab
