#pragma once
// The files written for one library entry, beside each other in one folder:
// NAME.htm, the legacy page, and NAME.out, the text report, each with the
// bytes that the run in the working directory writes to "stotab.htm" and
// "stotab.out" for the entry's selection; on the site also NAME.html, the
// entry's modern page, NAME.json, the JSON of `stotab props` for the entry,
// and the plots NAME-*.svg. The site writes each output of entryOutputs()
// that its settings ask for, and links it from the index row.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/library_check.h"
#include "library/entry_match.h"
#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "plots/entry_plots.h"
#include "properties/properties.h"
#include "props_output/props_entry.h"
#include "reports/citations.h"
#include "terms/term_energy.h"

namespace stotab {

class WorkPool;

// The points of the site's default JSON grids, over each entry's default
// ranges: a site of 54 heavy atoms stays under 10 MB.
inline constexpr std::int64_t kSiteGridPoints = 100;

// The JSON grids the settings give; the others are the site's defaults.
struct SiteGrids {
  std::optional<GridRange> r, p, s;
};

// What the site knows of an entry beyond its evaluation.
struct SiteEntryContext {
  std::string_view name;          // of its files: "Fe+-k2"
  std::string_view libraryTitle;  // the library's first line
  // What the plots and the page's expectation values are drawn from.
  const PlotData* plotData = nullptr;
  std::span<const Finding> findings;  // the checks' findings for the entry
  const TermEnergies* term = nullptr;  // the energies of the entry's own term
  bool placeholderCitations = false;  // the pages say so in their footer
  bool json = true;                   // NAME.json is written
  bool plots = true;                  // the plots are written
  // The grids of NAME.json (the defaults where empty), and its sections.
  const SiteGrids* jsonGrids = nullptr;
  bool jsonOrbitals = true;
};

// An entry loaded and evaluated: what its outputs are written from.
struct EvaluatedEntry {
  const WaveFunction& wf;
  const Evaluation& results;
  // The selection of the run that writes these bytes, and the sum of the
  // occupations loaded: a mismatch is the text report's first line.
  AtomSelection selection;
  std::int32_t nsum = 0;
  const CitationSettings& citations;
  // Where the entry stands: the library as named to the command, the entry's
  // number from 1 in file order, the line of its header and the header as read.
  std::string_view library;
  std::int64_t number = 0;
  std::int64_t headerLine = 0;
  EntryHeader header;
  // Set on the site; null for `stotab report`.
  const SiteEntryContext* site = nullptr;
};

enum class EntryOutputKind { kModernPage, kLegacyPage, kReport, kJson, kPlot };

struct EntryOutput {
  std::string_view suffix;    // after the entry's name: ".htm"
  std::string_view linkText;  // the link in the entry's index row: "legacy page"
  std::string (*render)(const EvaluatedEntry& entry);
  EntryOutputKind kind = EntryOutputKind::kLegacyPage;
  // For a plot: what it shows, as its figure caption on the entry's page.
  std::string_view caption = {};

  // Only the site writes it (not `stotab report`).
  bool siteOnly() const { return kind != EntryOutputKind::kLegacyPage && kind != EntryOutputKind::kReport; }
  // The site writes it for `context`.
  bool wanted(const SiteEntryContext& context) const {
    if (kind == EntryOutputKind::kJson) return context.json;
    if (kind == EntryOutputKind::kPlot) return context.plots;
    return true;
  }
};

// Every output of an entry, in the order of the links of its index row.
std::span<const EntryOutput> entryOutputs();

// Evaluates a loaded entry as the run does (its factorial messages are not
// shown); throws FatalError when the run would stop, e.g. for a zero base
// raised to a negative power. The evaluation shares its larger work out on
// `pool` (may be null; called from a task of the pool, it nests there).
std::unique_ptr<Evaluation> evaluateEntry(const WaveFunction& wf, WorkPool* pool);

}  // namespace stotab
