#pragma once
// The manifest of a site, site.json (schema docs/site.schema.json): the
// libraries, and for every entry written its names, Z, charge, electrons,
// key, configuration, term, energies (the term's and the report's, in
// hartree) and the paths of its files from OUTDIR, in the libraries' order
// and file order. For programs that read the site without parsing pages.

#include <string>
#include <vector>

#include "site/index_page.h"

namespace stotab {

inline constexpr int kSiteSchemaVersion = 1;

// An entry of the manifest: its row and the files written for it.
struct ManifestEntry {
  IndexRow row;
  std::string indexPage;
  std::int64_t number = 0;      // in its library, from 1
  std::int64_t headerLine = 0;  // of its header
  std::string configuration;    // "1s2 2s2 2p6"
  std::string termSymbol;       // "6D"
};

std::string manifestJson(const std::vector<LibraryTitle>& libraries,
                         const std::vector<ManifestEntry>& entries, std::string_view folder);

}  // namespace stotab
