#include "commands/report_command.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands/command.h"
#include "commands/entry_choice.h"
#include "commands/entry_table.h"
#include "commands/open_library.h"
#include "commands/settings_option.h"
#include "core/fatal.h"
#include "library/library_scan.h"
#include "library/selection.h"
#include "parallel/work_pool.h"
#include "site/atomic_file.h"
#include "site/entry_names.h"
#include "site/entry_outputs.h"

namespace stotab {

namespace {

constexpr const char* kFooter =
    "Writes one entry's text report and page as DIR/NAME.out and DIR/NAME.htm,\n"
    "named as on the site (stotab site). With --select the entry is the one a run\n"
    "without arguments loads for that stotab.inp: the first entry with the same\n"
    "nei and key whose zz lies within one per cent, and the files hold exactly\n"
    "the bytes that run writes to stotab.out and stotab.htm. --entry N takes the\n"
    "N-th entry of the library, counted from 1 in file order (stotab list shows\n"
    "them), with its own header as the selection. The stotab.* files of the\n"
    "working directory are not touched. The paths written go to standard output.\n"
    "\n"
    "Example:\n"
    "  stotab report examples/stotab.src --select \"18 18.0 2\" -o out\n"
    "  stotab report examples/stotab.src --entry 6 -o out\n"
    "\n"
    "Exit status: 0 when its files were written; 1 when the entry cannot be\n"
    "loaded or evaluated (LIBRARY:LINE: message on standard error); 2 for a usage\n"
    "error, a refused --config file, or a selection that matches no entry; 3 when\n"
    "the library cannot be read or a file cannot be written. Nothing is written\n"
    "unless the status is 0.\n";

struct ReportOptions {
  std::string library;
  std::string select;
  std::int64_t entry = 0;
  std::string outDir = ".";
  std::string config;
  bool bySelection = false;  // --select was given (otherwise --entry)
};

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "stotab report: %s\n", message.c_str());
  return status;
}

int entryFault(const ReportOptions& options, const EntryFault& fault) {
  std::fprintf(stderr, "%s\n", faultLine(options.library, fault).c_str());
  return kExitEntryFault;
}

// The entry to report, loaded, with its site name and its selection.
struct ChosenEntry {
  LibraryEntry entry;
  std::string name;
  AtomSelection selection;
  std::int64_t number = 0;  // from 1 in file order
};

// Writes every output of the entry into the folder, then names them on
// standard output.
int writeOutputs(const ReportOptions& options, const ChosenEntry& chosen,
                 const CitationSettings& citations) {
  std::unique_ptr<Evaluation> results;
  try {
    WorkPool pool(defaultJobCount());
    results = evaluateEntry(*chosen.entry.wf, &pool);
  } catch (const FatalError& error) {
    return entryFault(options,
                      EntryFault{error.number(), chosen.entry.headerLine, 0, error.cause(), true});
  }
  const EvaluatedEntry evaluated{
      *chosen.entry.wf, *results,      chosen.selection,        chosen.entry.nsum,  citations,
      options.library,  chosen.number, chosen.entry.headerLine, chosen.entry.header};
  std::vector<std::filesystem::path> written;
  try {
    createFolder(options.outDir);
    for (const EntryOutput& output : entryOutputs()) {
      if (output.siteOnly()) continue;
      const auto file = std::filesystem::path(options.outDir) / (chosen.name + std::string(output.suffix));
      writeFileAtomically(file, output.render(evaluated));
      written.push_back(file);
    }
  } catch (const OutputError& error) {
    return fail(kExitFiles, error.what());
  }
  for (const auto& file : written) std::printf("%s\n", file.string().c_str());
  return std::fflush(stdout) == 0 ? kExitSuccess : fail(kExitFiles, "write error on standard output");
}

// Finds the entry (by its selection, or the --entry count when null), and
// writes its files.
int reportEntry(const ReportOptions& options, const AtomSelection* selection,
                const CitationSettings& citations, TextFile& library) {
  ChosenEntry chosen;
  if (selection != nullptr) {
    EntrySearch search = findEntry(library, *selection);
    if (!search.entry) {
      if (search.fault && search.fault->fatalInRun) return entryFault(options, *search.fault);
      std::string message =
          "no entry of " + options.library + " matches \"" + options.select + "\"";
      if (search.fault) {
        message += " (the search ends at " + faultLine(options.library, *search.fault) + ")";
      }
      return fail(kExitUsage, message);
    }
    if (search.entry->fault) return entryFault(options, *search.entry->fault);
    chosen.entry = std::move(*search.entry);
    chosen.selection = *selection;
    const std::unique_ptr<TextFile> again = openLibrary(options.library, "report");
    if (!again) return kExitFiles;
    const NamedEntry named = scanForEntry(*again, chosen.entry.headerLine, 0);
    chosen.name = named.name;
    if (named.entry) chosen.number = named.entries;
    // The scan meets every header the search meets; should it not, the entry
    // is named on its own.
    if (chosen.name.empty()) chosen.name = EntryNamer().next(*chosen.entry.wf);
  } else {
    NamedEntry named = scanForEntry(library, -1, options.entry);
    if (!named.entry) {
      return fail(kExitUsage, "--entry " + std::to_string(options.entry) + ": " +
                                  options.library + " has " + std::to_string(named.entries) +
                                  (named.entries == 1 ? " entry" : " entries"));
    }
    if (named.entry->fault) return entryFault(options, *named.entry->fault);
    chosen.selection = selectionOf(named.entry->header);
    chosen.entry = std::move(*named.entry);
    chosen.name = std::move(named.name);
    chosen.number = named.entries;
  }
  return writeOutputs(options, chosen, citations);
}


int runReport(const ReportOptions& options) {
  CitationSettings citations;
  if (!readSettingsOption(options.config, "report", citations)) return kExitUsage;
  std::optional<AtomSelection> selection;
  if (options.bySelection) {
    std::string problem;
    selection = parseSelection(options.select, problem);
    if (!selection) return fail(kExitUsage, "--select \"" + options.select + "\": " + problem);
  }

  const std::unique_ptr<TextFile> library = openLibrary(options.library, "report");
  if (!library) return kExitFiles;
  try {
    return reportEntry(options, selection ? &*selection : nullptr, citations, *library);
  } catch (const FatalError& error) {
    // The library itself fails: a refused read, a line without end.
    return fail(kExitFiles, options.library + ": " + error.cause());
  } catch (const std::bad_alloc&) {
    return fail(kExitFiles, "not enough memory");
  }
}

}  // namespace

void addReportCommand(CLI::App& app, ChosenCommand& chosen) {
  auto options = std::make_shared<ReportOptions>();
  CLI::App* report =
      app.add_subcommand("report", "one entry's text report and page, named as on the site");
  report->add_option("LIBRARY", options->library, "the library file")
      ->required()
      ->type_name("FILE");
  CLI::Option* select =
      report->add_option("--select", options->select,
                         "the entry a run loads for this stotab.inp: \"nei zz key\", free-form")
          ->type_name("\"NEI ZZ KEY\"");
  CLI::Option* entry =
      report->add_option("--entry", options->entry, "the N-th entry, from 1 in file order")
          ->type_name("N")
          ->check(positiveNumber());
  select->excludes(entry);
  report->add_option("-o,--output", options->outDir, "the folder to write to (made if missing)")
      ->type_name("DIR")
      ->capture_default_str();
  addSettingsOption(*report, options->config);
  report->footer(kFooter);
  report->callback([options, select, entry, &chosen] {
    if (select->count() == 0 && entry->count() == 0) {
      throw CLI::RequiredError("--select or --entry");
    }
    options->bySelection = select->count() > 0;
    chosen.run = [options] { return runReport(*options); };
  });
}

}  // namespace stotab
