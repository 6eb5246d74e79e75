/*
 * Evaluates one chosen entry of a library and writes its outputs into a folder as a set. Parsing
 * the command line only fills the options and stores a function in `chosen.run`; the work happens
 * when that function is called. It then reads the settings, stamps the library, loads the entry
 * and hands all of it to writeOutputs. There the checks that can refuse the run come before the
 * folder is made, and the files are committed together at the end.
 */
#include "commands/report_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/cli11.h"
#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/entry_choice.h"
#include "commands/entry_table.h"
#include "commands/open_library.h"
#include "commands/printable_name.h"
#include "commands/shared_options.h"
#include "core/fatal.h"
#include "output/input_stamp.h"
#include "output/output_files.h"
#include "parallel/work_pool.h"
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
    "them), with its own header as the selection. --ion LABEL takes the first\n"
    "entry of an atom or ion by its label as stotab list shows it (Ar, Fe+2, Cl-;\n"
    "Fe2+ and fe++ read alike), with its data-set key after a space (\"Fe+ 2\" or\n"
    "\"Fe+ k2\": Fe+, key 2) when the library holds the label under several keys.\n"
    "The stotab.* files of the working directory are not touched. The paths\n"
    "written go to standard output.\n"
    "\n"
    "Example:\n"
    "  stotab report examples/stotab.src --select \"18 18.0 2\" -o out\n"
    "  stotab report examples/stotab.src --entry 6 -o out\n"
    "  stotab report examples/stotab.src --ion Cr -o out\n"
    "\n"
    "Exit status: 0 when its files were written; 1 when the entry cannot be\n"
    "loaded or evaluated (LIBRARY:LINE: message on standard error); 2 for a usage\n"
    "error, a refused --config file, or a choice that matches no entry; 3 when\n"
    "the library cannot be read or changed while it was read, or a file cannot be\n"
    "written (neither may be the library). Both files are written or neither:\n"
    "nothing is written unless the status is 0.\n";

// Filled by the command-line parser through references to its fields, so an object of this type
// must stay at one address until parsing is over.
struct ReportOptions {
  std::string library;
  EntryChoice choice;
  std::string outDir = ".";
  std::string config;
};

// Writes every output of the entry into the folder, then names them on
// standard output.
int writeOutputs(const ReportOptions& options, const ChosenEntry& chosen,
                 const CitationSettings& citations, const InputStamp& stamp) {
  // Declared outside the try block because the rendering below still needs the results.
  std::unique_ptr<Evaluation> results;
  try {
    // This command has no --jobs option; 0 asks for the default count. The pool lives only as long
    // as the evaluation.
    WorkPool pool(jobsOrDefault(0));
    results = evaluateEntry(*chosen.entry.wf, &pool);
  } catch (const FatalError& error) {
    // An evaluation failure has no line of its own to point at, so it is reported at the entry's
    // header line.
    const EntryFault fault{error.number(), chosen.entry.headerLine, 0, error.cause(), true};
    throw CommandError(kExitEntryFault, faultLine(options.library, fault),
                       CommandError::Form::kBare);
  }
  // The values are matched by position, so their order must follow the declaration of
  // EvaluatedEntry.
  const EvaluatedEntry evaluated{
      *chosen.entry.wf, *results,      chosen.selection,        chosen.entry.nsum,  citations,
      options.library,  chosen.number, chosen.entry.headerLine, chosen.entry.header};
  // All paths are worked out before anything is created, so that the check below can compare the
  // whole set with the library.
  std::vector<std::filesystem::path> written;
  for (const EntryOutput& output : entryOutputs()) {
    if (!output.siteOnly()) {
      written.push_back(std::filesystem::path(options.outDir) /
                        (chosen.name + std::string(output.suffix)));
    }
  }
  refuseSameFiles({std::filesystem::path(libraryPath(options.library))}, written);
  // The stamp dates from before the entry was read. A change since then means the results may not
  // match the library as it now stands, so the run ends before the folder is made.
  if (stamp.changed()) throw CommandError(kExitFiles, changedMessage(options.library));
  createFolder(options.outDir);
  // Both files or neither: they are renamed into place once both are written.
  OutputSet files;
  // `at` steps through `written` in the same order as the loop that filled it. Both loops must
  // keep the same siteOnly test, or contents would land under another output's name.
  std::size_t at = 0;
  for (const EntryOutput& output : entryOutputs()) {
    if (!output.siteOnly()) files.add(written[at++]).write(output.render(evaluated));
  }
  files.commit();
  // Printed only after the commit, so each path listed names a file already in place.
  for (const auto& file : written) std::printf("%s\n", printableName(file.string()).c_str());
  // Standard output is buffered, so a failed write, on a full disk for example, may show only at
  // the flush.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    throw CommandError(kExitFiles, "write error on standard output");
  }
  return kExitSuccess;
}

// The order matters: a refused settings file ends the run before the library is opened, and the
// stamp is taken before chooseEntry reads, so that a change during the reading is noticed.
int runReport(const ReportOptions& options) {
  const CitationSettings citations = readConfigOption(options.config);
  const InputStamp stamp(libraryPath(options.library));
  const ChosenEntry chosen = chooseEntry(options.library, options.choice);
  return writeOutputs(options, chosen, citations, stamp);
}

}  // namespace

void addReportCommand(CLI::App& app, ChosenCommand& chosen) {
  // Shared, because the parser writes into these fields after this function has returned. The
  // callback's copy keeps them alive until then, and the copy in `chosen.run` until the work is
  // done.
  auto options = std::make_shared<ReportOptions>();
  CLI::App* report =
      app.add_subcommand("report", "one entry's text report and page, named as on the site");
  addLibraryArgument(*report, options->library);
  addEntryChoice(*report, options->choice, AllEntries::kRefused);
  addOutputOption(*report, options->outDir, OutputKind::kFolder);
  addConfigOption(*report, options->config);
  report->footer(kFooter);
  // Runs while the command line is parsed, so a missing entry choice is reported there and not
  // after work has begun. `chosen` is held by reference and must outlive the parsing.
  report->callback([options, &chosen] {
    requireEntryChoice(options->choice);
    chosen.run = [options] { return runReport(*options); };
  });
}

}  // namespace stotab
