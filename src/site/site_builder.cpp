/*
 * Scans on the calling thread, lets one task per entry do the costly work, and closes on the
 * calling thread again. buildSite reads every library into one vector and names the entries in
 * order, then refuses clashing paths and hands each index to writeEntry, through the pool or in a
 * plain loop. A task changes only its own SiteEntry and fault slot, and shares the term cache and
 * the atomic file counts with the others. The index pages, the start page and the manifest come
 * last, because they are drawn from the rows the tasks leave behind.
 */
#include "site/site_builder.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "check/entry_checks.h"
#include "core/fatal.h"
#include "library/library_scan.h"
#include "library/selection.h"
#include "parallel/work_pool.h"
#include "plots/entry_plots.h"
#include "reports/reports.h"
#include "output/output_files.h"
#include "site/entry_names.h"
#include "site/html.h"
#include "site/entry_outputs.h"
#include "site/index_page.h"
#include "site/manifest.h"
#include "model/angular_letters.h"
#include "model/labels.h"
#include "site/start_page.h"

namespace stotab {

namespace {

// Keeps the first line read through it, the library's title line, up to
// kTitleBytes characters whatever the reader keeps of it.
class TitleKeeper final : public LineSource {
 public:
  static constexpr std::size_t kTitleBytes = 4096;

  explicit TitleKeeper(LineSource& source) : source_(source) {}
  bool readLine(std::string& text, std::size_t keep, bool& cut) override {
    if (read_) return source_.readLine(text, keep, cut);
    // Set before the read, so a source that fails on its first line is not asked for a title
    // again; the title then stays empty.
    read_ = true;
    // Asks for the larger limit, then trims the caller's copy. With keep = 80 and a title of 100
    // characters, title_ gets all 100 while the caller sees 80 and cut = true.
    if (!source_.readLine(text, std::max(keep, kTitleBytes), cut)) return false;
    title_ = text;
    if (text.size() > keep) {
      text.resize(keep);
      cut = true;
    }
    return true;
  }
  std::string_view name() const override { return source_.name(); }
  const std::string& title() const { return title_; }

 private:
  // Not owned; it must outlive the keeper.
  LineSource& source_;
  std::string title_;
  bool read_ = false;
};

// Files written and files kept because they held the new bytes already, counted
// from every thread.
struct FileCounts {
  std::atomic<std::size_t> written{0};
  std::atomic<std::size_t> kept{0};
  void add(bool wasWritten) { ++(wasWritten ? written : kept); }
};

// The scan fills the first four fields. The task fills the rest only after the entry's last file
// is written, so an empty row marks a skipped entry in the later passes.
struct SiteEntry {
  LibraryEntry entry;
  std::size_t library = 0;
  std::int64_t number = 0;  // in its library, from 1
  std::string name;         // empty for an entry whose header cannot be read
  // Filled by the entry's task.
  std::optional<IndexRow> row;
  std::string indexPage;
  std::string configuration;
  std::string termSymbol;
};

// Holds references and pointers to the request and to locals of buildSite, so it must not outlive
// that call.
struct Shared {
  const SiteRequest& request;
  const std::vector<LibraryTitle>& libraries;
  bool placeholders = false;
  TermCoefficientCache* terms = nullptr;  // shared by the entries' tasks
  FileCounts* counts = nullptr;
};

// Evaluates the entry and writes its files; its fault when it cannot.
std::optional<EntryFault> writeEntry(SiteEntry& site, std::size_t order, const Shared& shared) {
  const SiteRequest& request = shared.request;
  const LibraryEntry& entry = site.entry;
  // Has to come before the first use of entry.wf: an entry that failed in the scan is not
  // evaluated.
  if (entry.fault) return entry.fault;
  std::unique_ptr<Evaluation> results;
  // Only a FatalError from the evaluation becomes this entry's fault. An exception from a later
  // step, such as a file write, leaves the function and is not turned into a skipped entry.
  try {
    results = evaluateEntry(*entry.wf, request.pool);
  } catch (const FatalError& error) {
    return EntryFault{error.number(), entry.headerLine, 0, error.cause(), true};
  }
  WorkPool* pool = request.pool;
  // entryFindings takes its pool by reference, so a build without one makes a local pool here,
  // which lives to the end of the function.
  std::optional<WorkPool> own;
  if (pool == nullptr) pool = &own.emplace(1);
  const std::vector<Finding> findings = entryFindings(entry, CheckOptions{}, *pool, *shared.terms);
  const PlotData plots = plotData(*entry.wf, request.pool);
  const TermEnergies term = computeTermEnergies(*entry.wf, shared.terms);
  const LibraryTitle& library = shared.libraries[site.library];

  // The context points at the locals plots and term, and evaluated points at the context, so all
  // of them must live until the last output is rendered.
  SiteEntryContext context;
  context.name = site.name;
  context.libraryTitle = library.title;
  context.plotData = &plots;
  context.findings = findings;
  context.term = &term;
  context.placeholderCitations = shared.placeholders;
  context.json = request.json;
  context.plots = request.plots;
  context.jsonGrids = &request.jsonGrids;
  context.jsonOrbitals = request.jsonOrbitals;
  const EvaluatedEntry evaluated{*entry.wf,        *results,          selectionOf(entry.header),
                                 entry.nsum,       request.citations, library.name,
                                 site.number,      entry.headerLine,  entry.header,
                                 &context};
  const std::filesystem::path folder = request.outDir / kEntryFolder;
  for (const EntryOutput& output : entryOutputs()) {
    if (!output.wanted(context)) continue;
    shared.counts->add(writeFileIfChanged(folder / (site.name + std::string(output.suffix)),
                                          output.render(evaluated)));
  }
  // order is the entry's index over all libraries, while site.number counts from 1 within its own.
  site.row = indexRowOf(*entry.wf, *results, site.name, order);
  site.row->library = library.name;
  if (entry.wf->key != kRelativisticKey) site.row->termEnergy = term.total;
  site.row->json = request.json;
  site.row->plots = request.plots;
  site.indexPage = siteIndexPageOf(*entry.wf);
  site.configuration = configurationText(*entry.wf);
  site.termSymbol = termSymbol(entry.wf->Nspin, entry.wf->Ltot);
  return std::nullopt;
}

// The families of the site's entries that keep the shipped authors.
std::vector<std::string> placeholderFamilies(const std::vector<SiteEntry>& entries,
                                             const CitationSettings& citations) {
  const CitationSettings shipped;
  std::set<std::int32_t> keys;
  for (const SiteEntry& site : entries) {
    // Folds every key from kFirstDatabaseKey up into that one value, so many such keys give one
    // family. The set drops duplicates and puts the families in ascending order.
    if (site.entry.headerRead) keys.insert(std::min(site.entry.wf->key, kFirstDatabaseKey));
  }
  std::vector<std::string> families;
  for (std::int32_t key : keys) {
    const bool placeholder =
        (key == 1 && citations.rhf1974Authors == shipped.rhf1974Authors) ||
        (key == 2 && citations.rhf1993FirstAuthor == shipped.rhf1993FirstAuthor) ||
        (key == kRelativisticKey &&
         (citations.relativistic1997Authors == shipped.relativistic1997Authors ||
          citations.relativistic2001Authors == shipped.relativistic2001Authors)) ||
        (key == kFirstDatabaseKey && citations.databaseAuthor == shipped.databaseAuthor);
    if (placeholder) {
      families.push_back(key == kFirstDatabaseKey ? "keys 100 and above"
                                                  : "key " + std::to_string(key));
    }
  }
  return families;
}

}  // namespace

SiteSummary buildSite(std::span<LineSource* const> libraries, const SiteRequest& request) {
  std::vector<SiteEntry> entries;
  std::vector<LibraryTitle> titles;
  EntryNamer namer;
  for (std::size_t l = 0; l < libraries.size(); ++l) {
    // The title is known only once the scanner has read its first line through the keeper, so
    // titles is filled after the loop.
    TitleKeeper titled(*libraries[l]);
    LibraryScanner scanner(titled);
    std::int64_t number = 0;
    while (std::optional<LibraryEntry> entry = scanner.next()) {
      // An entry without a readable header still takes a number, but its name stays empty.
      SiteEntry site{std::move(*entry), l, ++number, {}, {}, {}, {}, {}};
      // Names are drawn here, in library and file order, because each may depend on those before
      // it; drawn in the tasks they could vary with the threads.
      if (site.entry.headerRead) site.name = namer.next(*site.entry.wf);
      entries.push_back(std::move(site));
    }
    titles.push_back({std::string(libraries[l]->name()), titled.title()});
  }

  SiteSummary summary;
  summary.placeholderFamilies = placeholderFamilies(entries, request.citations);
  TermCoefficientCache terms;
  FileCounts counts;
  const Shared shared{request, titles, !summary.placeholderFamilies.empty(), &terms, &counts};
  summary.entries = entries.size();
  // Returns ahead of beforeWriting, so that callback is not run for libraries without entries.
  if (entries.empty()) return summary;  // nothing to write
  if (request.beforeWriting) request.beforeWriting();

  // No output may be a library, nor two outputs one file.
  std::vector<std::filesystem::path> outputs;
  for (std::string_view page : kSiteIndexPages) outputs.push_back(request.outDir / page);
  outputs.push_back(request.outDir / kStartPage);
  outputs.push_back(request.outDir / kManifest);
  // Only json and plots are set here, so an output's wanted test may depend on nothing else if
  // this list is to match what writeEntry writes.
  SiteEntryContext wanted;
  wanted.json = request.json;
  wanted.plots = request.plots;
  for (const SiteEntry& site : entries) {
    if (site.name.empty()) continue;
    for (const EntryOutput& output : entryOutputs()) {
      if (output.wanted(wanted))
        outputs.push_back(request.outDir / kEntryFolder / (site.name + std::string(output.suffix)));
    }
  }
  std::vector<std::filesystem::path> inputs;
  for (LineSource* library : libraries) inputs.emplace_back(library->name());
  // Stands before createFolder so that a refused build creates nothing.
  refuseSameFiles(inputs, outputs);

  createFolder(request.outDir / kEntryFolder);
  // Sized before the tasks start: each writes its own element, so no lock is needed.
  std::vector<std::optional<EntryFault>> faults(entries.size());
  std::atomic<std::size_t> done{0};
  const auto task = [&](std::size_t i) {
    faults[i] = writeEntry(entries[i], i, shared);
    // From here on wf is null, and later passes may use only what writeEntry copied into the
    // SiteEntry.
    entries[i].entry.wf.reset();  // the tables are no longer needed
    // The increment and the call are not one step: on a pool, calls can overlap and 5 can arrive
    // before 4.
    if (request.progress) request.progress(++done, entries.size(), entries[i].name);
  };
  if (request.pool != nullptr) {
    request.pool->forEach(entries.size(), task);
  } else {
    for (std::size_t i = 0; i < entries.size(); ++i) task(i);
  }

  std::vector<IndexRow> all;
  for (std::string_view page : kSiteIndexPages) {
    std::vector<IndexRow> rows;
    for (const SiteEntry& site : entries) {
      if (site.row && site.indexPage == page) rows.push_back(*site.row);
    }
    // Copied before rows is moved into the page below.
    all.insert(all.end(), rows.begin(), rows.end());
    counts.add(writeFileIfChanged(request.outDir / page,
                                  indexPageHtml(page, titles, std::move(rows), kEntryFolder,
                                                request.citations, shared.placeholders)));
    ++summary.indexPages;
  }
  counts.add(writeFileIfChanged(request.outDir / kStartPage,
                                startPageHtml(titles, all, kEntryFolder, shared.placeholders)));
  ++summary.indexPages;

  std::vector<ManifestEntry> manifest;
  for (const SiteEntry& site : entries) {
    if (!site.row) continue;
    manifest.push_back({*site.row, site.indexPage, site.number, site.entry.headerLine,
                        site.configuration, site.termSymbol});
  }
  counts.add(writeFileIfChanged(request.outDir / kManifest,
                                manifestJson(titles, manifest, kEntryFolder)));
  // Read after the manifest is written, so that the manifest is counted too.
  summary.filesWritten = counts.written;
  summary.filesKept = counts.kept;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (faults[i]) {
      summary.skipped.push_back({entries[i].library, std::move(*faults[i])});
    } else {
      ++summary.written;
    }
  }
  return summary;
}

}  // namespace stotab
