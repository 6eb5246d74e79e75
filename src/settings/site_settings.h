#pragma once
// The settings of `stotab site`: the citations (citation_settings.h) and, in
// the table [site], what the site writes for each entry:
//
//   [site]
//   json = true               NAME.json
//   json_orbitals = false     R, R', R'' of every orbital in NAME.json
//   plots = true              the plots NAME-*.svg
//   r_grid = "1e-5:50:100:log"   the grids of NAME.json (FROM:TO:N[:log]),
//   p_grid = "1e-4:100:100:log"  as props --r-grid, --p-grid, --s-grid
//   s_grid = "0:2:100"
//
// Every key is optional. The grids' texts are checked by the command, which
// knows their syntax; an unknown key or a value of the wrong type is refused.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/citation_settings.h"

namespace stotab {

struct SiteOutputSettings {
  bool json = true;
  bool jsonOrbitals = false;
  bool plots = true;
  // A grid as written in the file, with its line for messages.
  struct GridText {
    std::string text;
    std::int64_t line = 0;
  };
  std::optional<GridText> rGrid, pGrid, sGrid;
};

struct SiteSettings {
  CitationSettings citations;
  SiteOutputSettings outputs;
};

// Reads the file; throws SettingsError.
SiteSettings readSiteSettings(const std::filesystem::path& file);

// The same for text in memory; `fileName` names it in the messages.
SiteSettings parseSiteSettings(std::string_view text, std::string_view fileName);

}  // namespace stotab
