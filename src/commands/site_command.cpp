#include "commands/site_command.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/entry_table.h"
#include "commands/open_library.h"
#include "commands/printable_name.h"
#include "commands/progress_line.h"
#include "commands/shared_options.h"
#include "output/input_stamp.h"
#include "parallel/work_pool.h"
#include "site/index_page.h"
#include "site/site_builder.h"

namespace stotab {

namespace {

constexpr const char* kFooter =
    "Writes the site of a whole library into OUTDIR: the index pages hf02-18.htm,\n"
    "hf19-54.htm and hf_excit.htm, and in OUTDIR/tables every entry's page\n"
    "NAME.htm and text report NAME.out (NAME: symbol, charge, key, e.g. Ar-k2,\n"
    "Fe+2-k1; see the README), each with the bytes a run without arguments writes\n"
    "for the entry's selection, NAME.json, what stotab props writes for the entry\n"
    "by default, and NAME-density.svg, its radial distribution by shell. A file\n"
    "that holds the new bytes already is left alone; the others are written under\n"
    "a temporary name and renamed when complete. Files of OUTDIR that the site\n"
    "does not write are left alone; no output may be the library. An entry that\n"
    "cannot be loaded or evaluated is named on standard error as LIBRARY:LINE:\n"
    "message and skipped. On a terminal a progress line shows on\n"
    "standard error; a summary line follows always.\n"
    "\n"
    "Example:\n"
    "  stotab site examples/stotab.src site\n"
    "  stotab site atoms.src site --config site.toml --jobs 4\n"
    "\n"
    "Exit status: 0 when every entry was written; 1 when an entry was skipped or\n"
    "the library holds no entries (then nothing is written); 2 for a usage error\n"
    "or a refused --config file (nothing is written); 3 when the library cannot\n"
    "be read or changed while it was read (nothing is written), or a file cannot\n"
    "be written.\n";

struct SiteOptions {
  std::string library;
  std::string outDir;
  std::string config;
  int jobs = 0;
};

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

int runSite(const SiteOptions& options) {
  SiteRequest request;
  request.citations = readConfigOption(options.config);
  const InputStamp stamp(libraryPath(options.library));
  const std::unique_ptr<TextFile> library = openLibrary(options.library);

  WorkPool pool(jobsOrDefault(options.jobs));
  ProgressLine progress(stderr, ::isatty(::fileno(stderr)) == 1);
  request.outDir = options.outDir;
  request.pool = &pool;
  request.progress = [&progress](std::size_t done, std::size_t total, std::string_view name) {
    progress.show(done, total, name);
  };
  request.beforeWriting = [&] {
    if (stamp.changed()) throw CommandError(kExitFiles, changedMessage(options.library));
  };

  SiteSummary summary;
  try {
    summary = buildSite(*library, request);
  } catch (...) {
    progress.clear();  // the message of the failure takes its place
    throw;
  }
  progress.clear();
  if (summary.entries == 0) {
    throw CommandError(kExitEntryFault, noEntriesMessage(options.library) + "; nothing written");
  }
  for (const EntryFault& fault : summary.skipped) {
    std::fprintf(stderr, "%s\n", printableName(faultLine(options.library, fault)).c_str());
  }
  std::fprintf(stderr, "stotab site: %s and %s in %s (%s written, %zu unchanged), %s\n",
               plural(summary.written, "entry page", "entry pages").c_str(),
               plural(kSiteIndexPages.size(), "index page", "index pages").c_str(),
               printableName(options.outDir).c_str(),
               plural(summary.filesWritten, "file", "files").c_str(), summary.filesKept,
               plural(summary.skipped.size(), "entry skipped", "entries skipped").c_str());
  return summary.skipped.empty() ? kExitSuccess : kExitEntryFault;
}

}  // namespace

void addSiteCommand(CLI::App& app, ChosenCommand& chosen) {
  auto options = std::make_shared<SiteOptions>();
  CLI::App* site =
      app.add_subcommand("site", "the index pages and every entry's page, report, JSON and plot");
  addLibraryArgument(*site, options->library);
  site->add_option("OUTDIR", options->outDir, "the folder of the site (made if missing)")
      ->required()
      ->type_name("DIR");
  addConfigOption(*site, options->config);
  addJobsOption(*site, options->jobs);
  site->footer(kFooter);
  site->callback([options, &chosen] { chosen.run = [options] { return runSite(*options); }; });
}

}  // namespace stotab
