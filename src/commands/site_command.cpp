/*
 * Builds a site from one or more libraries and reports the outcome on standard error. Parsing
 * collects the libraries and the output folder in one list, which the callback separates before
 * storing the work in `chosen.run`. runSite then fills a SiteRequest from the settings file, opens
 * and stamps the libraries, and leaves loading and writing to buildSite, which reports back
 * through the hooks in the request and the summary it returns. Libraries are identified by their
 * position, so the names, stamps and opened files must stay in the same order.
 */
#include "commands/site_command.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/cli11.h"
#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/entry_table.h"
#include "commands/open_library.h"
#include "commands/printable_name.h"
#include "commands/progress_line.h"
#include "commands/props_request.h"
#include "commands/shared_options.h"
#include "output/input_stamp.h"
#include "parallel/work_pool.h"
#include "site/index_page.h"
#include "settings/site_settings.h"
#include "site/site_builder.h"

namespace stotab {

namespace {

constexpr const char* kFooter =
    "stotab site LIBRARY... OUTDIR writes the site of one or more libraries into\n"
    "OUTDIR: the start page index.html, the index pages hf02-18.htm, hf19-54.htm,\n"
    "hf55-118.htm and hf_excit.htm, the manifest site.json, and in OUTDIR/tables\n"
    "every entry's page NAME.html, its legacy page NAME.htm and text report\n"
    "NAME.out (NAME: symbol, charge, key, e.g. Ar-k2, Fe+2-k1; see the README),\n"
    "the last two with the bytes a run without arguments writes for the entry's\n"
    "selection, NAME.json, what stotab props writes for the entry, and its plots\n"
    "NAME-*.svg. An entry that two libraries hold gets -2 the second time.\n"
    "Without a --config file that names the authors, a warning says that the\n"
    "citations are placeholders, and so do the pages. A file that holds the new\n"
    "bytes already is left alone; the others are written under a temporary name\n"
    "and renamed when complete. Files of OUTDIR that the site does not write are\n"
    "left alone; no output may be a library. An entry that cannot be loaded or\n"
    "evaluated is named on standard error as LIBRARY:LINE: message and skipped. On a terminal a progress line shows on\n"
    "standard error; a summary line follows always.\n"
    "\n"
    "Example:\n"
    "  stotab site examples/stotab.src site\n"
    "  stotab site atoms.src ions.src site --config site.toml --jobs 4\n"
    "\n"
    "Exit status: 0 when every entry was written; 1 when an entry was skipped or\n"
    "the libraries hold no entries (then nothing is written); 2 for a usage error\n"
    "or a refused --config file (nothing is written); 3 when a library cannot be\n"
    "read or changed while it was read (nothing is written), or a file cannot be\n"
    "written.\n";

// While parsing, `libraries` also holds the output folder as its last element; the callback moves
// it to `outDir` before runSite sees the options. A `jobs` of 0 means the option was not given.
struct SiteOptions {
  std::vector<std::string> libraries;
  std::string outDir;
  std::string config;
  int jobs = 0;
};

// Zero takes the plural form: "0 files", "1 file", "2 files".
std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The settings file's citations and outputs into the request; a refused
// file or grid is a usage error.
void applySettings(const std::string& file, SiteRequest& request) {
  // Without a settings file the request keeps the values it was constructed with.
  if (file.empty()) return;
  SiteSettings settings;
  try {
    settings = readSiteSettings(file);
  } catch (const SettingsError& error) {
    throw CommandError(kExitUsage, error.what());
  }
  request.citations = settings.citations;
  request.json = settings.outputs.json;
  request.jsonOrbitals = settings.outputs.jsonOrbitals;
  request.plots = settings.outputs.plots;
  // Ties each grid text to its key and its place in the request. The members are references, so
  // assigning to `grid.grid` in the loop changes the request itself, even through a const element.
  const struct {
    const std::optional<SiteOutputSettings::GridText>& text;
    const char* key;
    std::optional<GridRange>& grid;
  } grids[] = {{settings.outputs.rGrid, "site.r_grid", request.jsonGrids.r},
               {settings.outputs.pGrid, "site.p_grid", request.jsonGrids.p},
               {settings.outputs.sGrid, "site.s_grid", request.jsonGrids.s}};
  for (const auto& grid : grids) {
    // A grid the file does not give leaves the one in the request as it was.
    if (!grid.text) continue;
    std::string problem;
    const std::optional<GridRange> range = parseGrid(grid.text->text, problem);
    if (!range) {
      // Puts the place in front of parseGrid's reason, for example "site.toml:7: key
      // 'site.r_grid': N must be a whole number".
      throw CommandError(kExitUsage, file + ":" + std::to_string(grid.text->line) + ": key '" +
                                         grid.key + "': " + problem);
    }
    grid.grid = *range;
  }
}

int runSite(const SiteOptions& options) {
  SiteRequest request;
  // Comes first, so a refused settings file ends the run before any library is opened.
  applySettings(options.config, request);
  // `files` owns the opened libraries and `libraries` only points at them. The objects stay put
  // when the vector grows, as it holds pointers, but `files` must live until buildSite has
  // returned.
  std::vector<std::unique_ptr<TextFile>> files;
  std::vector<LineSource*> libraries;
  std::vector<InputStamp> stamps;
  for (const std::string& name : options.libraries) {
    // Stamped before it is opened, so that a change made while the library is read is noticed.
    stamps.emplace_back(libraryPath(name));
    files.push_back(openLibrary(name));
    libraries.push_back(files.back().get());
  }

  // The request holds plain pointers and references to the pool, the progress line and the stamps,
  // so these locals must outlive the call of buildSite.
  WorkPool pool(jobsOrDefault(options.jobs));
  // The flag says whether standard error is a terminal; the help text promises a progress line
  // only there.
  ProgressLine progress(stderr, ::isatty(::fileno(stderr)) == 1);
  request.outDir = options.outDir;
  request.pool = &pool;
  request.progress = [&progress](std::size_t done, std::size_t total, std::string_view name) {
    progress.show(done, total, name);
  };
  // A library that no longer matches its stamp makes this hook throw, which ends the build through
  // the handler below with the file status.
  request.beforeWriting = [&] {
    for (std::size_t i = 0; i < stamps.size(); ++i) {
      if (stamps[i].changed())
        throw CommandError(kExitFiles, changedMessage(options.libraries[i]));
    }
  };

  SiteSummary summary;
  // Any exception is passed on unchanged; it is caught only to remove the progress line first.
  try {
    summary = buildSite(libraries, request);
  } catch (...) {
    progress.clear();  // the message of the failure takes its place
    throw;
  }
  progress.clear();
  // Having no entries at all is an error of its own, distinct from entries that were skipped, and
  // ends the run before the summary line.
  if (summary.entries == 0) {
    throw CommandError(kExitEntryFault,
                       noEntriesMessage(options.libraries.front()) + "; nothing written");
  }
  // `skipped.library` is an index into the names in command-line order, which is also the order in
  // which the libraries were handed to buildSite.
  for (const SkippedEntry& skipped : summary.skipped) {
    std::fprintf(stderr, "%s\n",
                 printableName(faultLine(options.libraries[skipped.library], skipped.fault))
                     .c_str());
  }
  if (!summary.placeholderFamilies.empty()) {
    std::string families;
    for (std::size_t i = 0; i < summary.placeholderFamilies.size(); ++i) {
      // Puts " and " before the last name and a comma before the others: two names give "A and B",
      // three give "A, B and C".
      if (i > 0) families += i + 1 == summary.placeholderFamilies.size() ? " and " : ", ";
      families += summary.placeholderFamilies[i];
    }
    std::fprintf(stderr,
                 "stotab site: warning: the citations of %s name placeholder authors; the pages "
                 "say so (name the authors in a --config file)\n",
                 families.c_str());
  }
  std::fprintf(stderr, "stotab site: %s and %s in %s (%s written, %zu unchanged), %s\n",
               plural(summary.written, "entry page", "entry pages").c_str(),
               plural(summary.indexPages, "index page", "index pages").c_str(),
               printableName(options.outDir).c_str(),
               plural(summary.filesWritten, "file", "files").c_str(), summary.filesKept,
               plural(summary.skipped.size(), "entry skipped", "entries skipped").c_str());
  // Only skipped entries change the status; placeholder citations bring a warning but still count
  // as success.
  return summary.skipped.empty() ? kExitSuccess : kExitEntryFault;
}

}  // namespace

void addSiteCommand(CLI::App& app, ChosenCommand& chosen) {
  // Shared between the callback and the stored function, because the parser fills the fields after
  // this function has returned.
  auto options = std::make_shared<SiteOptions>();
  CLI::App* site =
      app.add_subcommand("site", "the index pages and every entry's page, report, JSON and plot");
  // One list: a list positional before another takes every argument.
  site->add_option("LIBRARY", options->libraries,
                   "the library files (\"-\": standard input), then OUTDIR, the folder of "
                   "the site (made if missing)")
      ->required()
      ->type_name("FILE... OUTDIR");
  addConfigOption(*site, options->config);
  addJobsOption(*site, options->jobs);
  site->footer(kFooter);
  site->callback([options, &chosen] {
    // The required() above is met by a single value, so the missing folder has to be caught here.
    // It is reported as a parsing error that names OUTDIR.
    if (options->libraries.size() < 2) throw CLI::RequiredError("OUTDIR");
    // The last value is the folder: "a.src b.src site" leaves two libraries and writes into site.
    // This must be done before the run, which treats each remaining element as a library to open.
    options->outDir = options->libraries.back();
    options->libraries.pop_back();
    chosen.run = [options] { return runSite(*options); };
  });
}

}  // namespace stotab
