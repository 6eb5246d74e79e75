#pragma once
// Builds the site of one or more libraries:
//
//   OUTDIR/index.html                               the start page
//   OUTDIR/hf02-18.htm, hf19-54.htm, hf_excit.htm   the index pages
//   OUTDIR/site.json                                the manifest
//   OUTDIR/tables/NAME.html, NAME.htm, NAME.out, ... every entry's outputs
//
// so that the "../" links of the entries' pages reach the index pages. The
// entries of all libraries share one set of names: an entry that two
// libraries hold gets "-2" the second time. Entries are evaluated on the
// pool; every file is written under a temporary name and renamed when
// complete, and the tree is the same for any thread count. Entries that
// cannot be loaded or evaluated are skipped; files that are not the site's
// own stay as they are.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/entry_fault.h"
#include "properties/properties.h"
#include "site/entry_outputs.h"
#include "records/line_source.h"
#include "reports/citations.h"

namespace stotab {

class WorkPool;

// The folder of OUTDIR that holds the entries' files.
inline constexpr std::string_view kEntryFolder = "tables";
// The manifest in OUTDIR.
inline constexpr std::string_view kManifest = "site.json";

struct SiteRequest {
  std::filesystem::path outDir;
  CitationSettings citations;
  bool json = true;           // write NAME.json
  bool jsonOrbitals = false;  // with R, R', R'' of every orbital
  bool plots = true;          // write the plots
  // The grids of NAME.json the settings give; by default each entry's own
  // default ranges with kSiteGridPoints points.
  SiteGrids jsonGrids;
  WorkPool* pool = nullptr;  // null: every entry on the caller's thread
  // Told after each entry, from the thread that handled it: the entries done,
  // all entries, and the entry's name (empty for one without a header).
  std::function<void(std::size_t done, std::size_t total, std::string_view name)> progress;
  // Called once the libraries are read, before anything is written; it may
  // throw to stop the build (a library that changed while it was read).
  std::function<void()> beforeWriting;
};

struct SkippedEntry {
  std::size_t library = 0;  // its library's place among those given
  EntryFault fault;
};

struct SiteSummary {
  std::size_t entries = 0;  // entries in the libraries
  std::size_t written = 0;  // entries whose files were written
  std::size_t indexPages = 0;   // the start page and the index pages
  std::size_t filesWritten = 0;  // files written (new or changed)
  std::size_t filesKept = 0;     // files left alone: they held the new bytes
  // Families on the site whose citations keep the shipped placeholder
  // authors ("key 2"); the pages' footers say so.
  std::vector<std::string> placeholderFamilies;
  // Why each skipped entry was skipped, in library order, then file order.
  std::vector<SkippedEntry> skipped;
};

// Reads the whole libraries first, then writes the tree; writes nothing when
// they hold no entry. Throws OutputError when a file or folder cannot be
// written, or an output is a library or another output (then before anything
// is written).
SiteSummary buildSite(std::span<LineSource* const> libraries, const SiteRequest& request);

}  // namespace stotab
