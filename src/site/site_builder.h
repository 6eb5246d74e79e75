#pragma once
// Builds the site of a whole library:
//
//   OUTDIR/hf02-18.htm, hf19-54.htm, hf_excit.htm   the index pages
//   OUTDIR/tables/NAME.htm, NAME.out, ...           every entry's outputs
//
// so that the "../" links of the entries' pages reach the index pages. Entries
// are evaluated on the pool; every file is written under a temporary name and
// renamed when complete, and the tree is the same for any thread count.
// Entries that cannot be loaded or evaluated are skipped; files that are not
// the site's own stay as they are.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/entry_fault.h"
#include "records/line_source.h"
#include "reports/citations.h"

namespace stotab {

class WorkPool;

// The folder of OUTDIR that holds the entries' files.
inline constexpr std::string_view kEntryFolder = "tables";

struct SiteRequest {
  std::filesystem::path outDir;
  CitationSettings citations;
  WorkPool* pool = nullptr;  // null: every entry on the caller's thread
  // Told after each entry, from the thread that handled it: the entries done,
  // all entries, and the entry's name (empty for one without a header).
  std::function<void(std::size_t done, std::size_t total, std::string_view name)> progress;
  // Called once the library is read, before anything is written; it may
  // throw to stop the build (a library that changed while it was read).
  std::function<void()> beforeWriting;
};

struct SiteSummary {
  std::size_t entries = 0;  // entries in the library
  std::size_t written = 0;  // entries whose files were written
  std::size_t filesWritten = 0;  // files written (new or changed)
  std::size_t filesKept = 0;     // files left alone: they held the new bytes
  // Why each skipped entry was skipped, in file order.
  std::vector<EntryFault> skipped;
};

// Reads the whole library first, then writes the tree. Throws OutputError when
// a file or folder cannot be written, or an output is the library or another
// output (then before anything is written).
SiteSummary buildSite(LineSource& library, const SiteRequest& request);

}  // namespace stotab
