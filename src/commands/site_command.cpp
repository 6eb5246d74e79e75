#include "commands/site_command.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands/command.h"
#include "commands/entry_table.h"
#include "commands/open_library.h"
#include "commands/progress_line.h"
#include "commands/settings_option.h"
#include "core/fatal.h"
#include "parallel/work_pool.h"
#include "reports/reports.h"
#include "site/atomic_file.h"
#include "site/site_builder.h"

namespace stotab {

namespace {

constexpr const char* kFooter =
    "stotab site LIBRARY... OUTDIR writes the site of one or more libraries into\n"
    "OUTDIR: the start page index.html, the index pages hf02-18.htm, hf19-54.htm\n"
    "and hf_excit.htm, and in OUTDIR/tables every entry's page NAME.html, its\n"
    "legacy page NAME.htm and text report NAME.out (NAME: symbol, charge, key,\n"
    "e.g. Ar-k2, Fe+2-k1; see the README), the last two with the bytes a run\n"
    "without arguments writes for the entry's selection, NAME.json, what stotab\n"
    "props writes for the entry, and its plots NAME-*.svg. An entry that two\n"
    "libraries hold gets -2 the second time. Every file is written under a\n"
    "temporary name and\n"
    "renamed when complete; files of OUTDIR that the site does not write are left\n"
    "alone. An entry that cannot be loaded or evaluated is named on standard error\n"
    "as LIBRARY:LINE: message and skipped. On a terminal a progress line shows on\n"
    "standard error; a summary line follows always.\n"
    "\n"
    "Example:\n"
    "  stotab site examples/stotab.src site\n"
    "  stotab site atoms.src ions.src site --config site.toml --jobs 4\n"
    "\n"
    "Exit status: 0 when every entry was written; 1 when an entry was skipped;\n"
    "2 for a usage error or a refused --config file (nothing is written); 3 when\n"
    "the library cannot be read or a file cannot be written.\n";

struct SiteOptions {
  std::vector<std::string> libraries;
  std::string outDir;
  std::string config;
  int jobs = 0;
};

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

int runSite(const SiteOptions& options) {
  SiteRequest request;
  if (!readSettingsOption(options.config, "site", request.citations)) return kExitUsage;
  std::vector<std::unique_ptr<TextFile>> files;
  std::vector<LineSource*> libraries;
  for (const std::string& name : options.libraries) {
    files.push_back(openLibrary(name, "site"));
    if (!files.back()) return kExitFiles;
    libraries.push_back(files.back().get());
  }

  WorkPool pool(options.jobs);
  ProgressLine progress(stderr, ::isatty(::fileno(stderr)) == 1);
  request.outDir = options.outDir;
  request.pool = &pool;
  request.progress = [&progress](std::size_t done, std::size_t total, std::string_view name) {
    progress.show(done, total, name);
  };

  SiteSummary summary;
  try {
    summary = buildSite(libraries, request);
  } catch (const OutputError& error) {
    progress.clear();
    std::fprintf(stderr, "stotab site: %s\n", error.what());
    return kExitFiles;
  } catch (const FatalError& error) {
    // A library itself fails: a refused read, a line without end.
    progress.clear();
    std::fprintf(stderr, "stotab site: %s: %s\n", error.file().c_str(), error.cause().c_str());
    return kExitFiles;
  } catch (const std::bad_alloc&) {
    progress.clear();
    std::fprintf(stderr, "stotab site: not enough memory\n");
    return kExitFiles;
  }
  progress.clear();
  for (const SkippedEntry& skipped : summary.skipped) {
    std::fprintf(stderr, "%s\n", faultLine(options.libraries[skipped.library], skipped.fault).c_str());
  }
  if (!summary.placeholderFamilies.empty()) {
    std::string families;
    for (std::size_t i = 0; i < summary.placeholderFamilies.size(); ++i) {
      if (i > 0) families += i + 1 == summary.placeholderFamilies.size() ? " and " : ", ";
      families += summary.placeholderFamilies[i];
    }
    std::fprintf(stderr,
                 "stotab site: warning: the citations of %s name placeholder authors; the pages "
                 "say so (name the authors in a --config file)\n",
                 families.c_str());
  }
  std::fprintf(stderr, "stotab site: %s and %s written to %s, %s\n",
               plural(summary.written, "entry page", "entry pages").c_str(),
               plural(summary.indexPages, "index page", "index pages").c_str(),
               options.outDir.c_str(),
               plural(summary.skipped.size(), "entry skipped", "entries skipped").c_str());
  return summary.skipped.empty() ? kExitSuccess : kExitEntryFault;
}

}  // namespace

void addSiteCommand(CLI::App& app, ChosenCommand& chosen) {
  auto options = std::make_shared<SiteOptions>();
  options->jobs = defaultJobCount();
  CLI::App* site =
      app.add_subcommand("site", "the index pages and every entry's page, report, JSON and plot");
  // One list: a list positional before another takes every argument.
  site->add_option("LIBRARY", options->libraries,
                   "the library files, then OUTDIR, the folder of the site (made if missing)")
      ->required()
      ->type_name("FILE... OUTDIR");
  addSettingsOption(*site, options->config);
  site->add_option("--jobs", options->jobs,
                   "threads that evaluate entries (default: STOTAB_JOBS or all processors)")
      ->type_name("N")
      ->check(positiveNumber())
      ->capture_default_str();
  site->footer(kFooter);
  site->callback([options, &chosen] {
    if (options->libraries.size() < 2) throw CLI::RequiredError("OUTDIR");
    options->outDir = options->libraries.back();
    options->libraries.pop_back();
    chosen.run = [options] { return runSite(*options); };
  });
}

}  // namespace stotab
