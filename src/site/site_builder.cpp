#include "site/site_builder.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "core/fatal.h"
#include "library/library_scan.h"
#include "library/selection.h"
#include "output/output_files.h"
#include "parallel/work_pool.h"
#include "reports/reports.h"
#include "site/entry_names.h"
#include "site/entry_outputs.h"
#include "site/index_page.h"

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
    read_ = true;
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

struct SiteEntry {
  LibraryEntry entry;
  std::string name;  // empty for an entry whose header cannot be read
  // Filled by the entry's task.
  std::optional<IndexRow> row;
  std::string indexPage;
};

// Evaluates the entry and writes its files; its fault when it cannot.
std::optional<EntryFault> writeEntry(SiteEntry& site, std::size_t order, std::string_view library,
                                     const SiteRequest& request, FileCounts& counts) {
  const LibraryEntry& entry = site.entry;
  if (entry.fault) return entry.fault;
  std::unique_ptr<Evaluation> results;
  try {
    results = evaluateEntry(*entry.wf, request.pool);
  } catch (const FatalError& error) {
    return EntryFault{error.number(), entry.headerLine, 0, error.cause(), true};
  }
  const EvaluatedEntry evaluated{*entry.wf,
                                 *results,
                                 selectionOf(entry.header),
                                 entry.nsum,
                                 request.citations,
                                 library,
                                 static_cast<std::int64_t>(order + 1),
                                 entry.headerLine,
                                 entry.header};
  const std::filesystem::path folder = request.outDir / kEntryFolder;
  for (const EntryOutput& output : entryOutputs()) {
    counts.add(writeFileIfChanged(folder / (site.name + std::string(output.suffix)),
                                  output.render(evaluated)));
  }
  site.row = indexRowOf(*entry.wf, *results, site.name, order);
  site.indexPage = siteIndexPageOf(*entry.wf);
  return std::nullopt;
}

}  // namespace

SiteSummary buildSite(LineSource& library, const SiteRequest& request) {
  TitleKeeper titled(library);
  std::vector<SiteEntry> entries;
  EntryNamer namer;
  LibraryScanner scanner(titled);
  while (std::optional<LibraryEntry> entry = scanner.next()) {
    SiteEntry site{std::move(*entry), {}, {}, {}};
    if (site.entry.headerRead) site.name = namer.next(*site.entry.wf);
    entries.push_back(std::move(site));
  }

  SiteSummary summary;
  summary.entries = entries.size();
  if (entries.empty()) return summary;  // nothing to write
  if (request.beforeWriting) request.beforeWriting();
  // No output may be the library, nor two outputs one file.
  std::vector<std::filesystem::path> outputs;
  for (std::string_view page : kSiteIndexPages) outputs.push_back(request.outDir / page);
  for (const SiteEntry& site : entries) {
    if (site.name.empty()) continue;
    for (const EntryOutput& output : entryOutputs()) {
      outputs.push_back(request.outDir / kEntryFolder / (site.name + std::string(output.suffix)));
    }
  }
  refuseSameFiles({std::filesystem::path(library.name())}, outputs);

  createFolder(request.outDir / kEntryFolder);
  std::vector<std::optional<EntryFault>> faults(entries.size());
  std::atomic<std::size_t> done{0};
  FileCounts counts;
  const auto task = [&](std::size_t i) {
    faults[i] = writeEntry(entries[i], i, library.name(), request, counts);
    entries[i].entry.wf.reset();  // the tables are no longer needed
    if (request.progress) request.progress(++done, entries.size(), entries[i].name);
  };
  if (request.pool != nullptr) {
    request.pool->forEach(entries.size(), task);
  } else {
    for (std::size_t i = 0; i < entries.size(); ++i) task(i);
  }

  for (std::string_view page : kSiteIndexPages) {
    std::vector<IndexRow> rows;
    for (const SiteEntry& site : entries) {
      if (site.row && site.indexPage == page) rows.push_back(*site.row);
    }
    counts.add(writeFileIfChanged(request.outDir / page,
                                  indexPageHtml(page, titled.title(), std::move(rows),
                                                kEntryFolder, request.citations)));
  }

  summary.filesWritten = counts.written;
  summary.filesKept = counts.kept;
  for (std::optional<EntryFault>& fault : faults) {
    if (fault) {
      summary.skipped.push_back(std::move(*fault));
    } else {
      ++summary.written;
    }
  }
  return summary;
}

}  // namespace stotab
