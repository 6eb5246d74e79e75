/*
 * Checks libraries one after the other and prints their findings as text lines or as one JSON
 * array, then a summary line. addCheckCommand only binds the options and stores the work in
 * `chosen.run`; when that runs, runCheck shares one work pool and one Output among the libraries.
 * checkFile passes findings to Output::add while checkLibrary is still handing over entries, so
 * little text is held back at a time. The counts in Output carry the totals to the summary and the
 * exit status, and finish() has to come last because it closes the array.
 */
#include "commands/check_command.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check/library_check.h"
#include "commands/cli11.h"
#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/entry_table.h"
#include "commands/open_library.h"
#include "commands/printable_name.h"
#include "commands/shared_options.h"
#include "core/fatal.h"
#include "library/library_scan.h"
#include "output/input_stamp.h"
#include "records/line_source.h"
#include "parallel/work_pool.h"

namespace stotab {

namespace {

// Findings at or above the severity of --fail-on.
constexpr int kExitFindings = 1;

// The exit statuses and the default of --fail-on are repeated here from runCheck and
// CheckCommandOptions, so a change to either needs a change to this text.
constexpr const char* kFooter =
    "Reads every entry of every library as a run without arguments reads it, evaluates\n"
    "it, and reports every fault and every doubtful function, one line each:\n"
    "  FILE:LINE: error|warning: ENTRY: message\n"
    "then a summary line. Errors: what stops a run or makes it fail or mislead\n"
    "(unreadable values, an entry without its closing blank line, more than 20\n"
    "orbitals or 50 terms, a term line before the first orbital, occupations that\n"
    "do not add up to nei, terms that break the evaluation). Warnings: norms,\n"
    "overlaps, the virial ratio and s-orbital cusps off their tolerance, exponents\n"
    "that are not positive, repeated terms, entries no selection reaches or that\n"
    "repeat an earlier one, nei or Z outside the pages' tables, entries whose\n"
    "term the energy expression does not give, and term or kinetic energies more\n"
    "than 2e-7 from the published ones of the library's \"c published\" lines.\n"
    "\n"
    "Example:\n"
    "  stotab check examples/stotab.src\n"
    "  stotab check atoms.src ions.src --json --norm-tolerance 1e-6 --jobs 4\n"
    "\n"
    "Exit status: 0 when nothing at or above --fail-on was found; 1 for findings\n"
    "at or above it (warnings and errors by default, errors only with --fail-on\n"
    "error); 2 for a usage error; 3 when a library cannot be read at all or\n"
    "changed while it was read, or the findings cannot be written. --json writes a JSON array of findings to\n"
    "standard output and the summary line to standard error. File names in the\n"
    "lines show control characters and backslashes as C escapes (\\n, \\\\).\n";

// The parser writes straight into these fields, and what it leaves alone keeps the default given
// here. `jobs` goes through jobsOrDefault before the pool is made, so 0 stands for no choice by
// the user.
struct CheckCommandOptions {
  std::vector<std::string> libraries;
  bool json = false;
  CheckOptions check;
  int jobs = 0;
  std::string failOn = "warning";
};

// Errors and warnings are counted in Output::add, entries and files in checkFile.
struct Counts {
  std::int64_t errors = 0;
  std::int64_t warnings = 0;
  std::int64_t entries = 0;
  std::int64_t files = 0;
};

// Only exactly 1 takes the singular: 1 gives "1 error", 0 gives "0 errors".
std::string counted(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "2 errors, 3 warnings in 54 entries of 1 file".
std::string summaryLine(const Counts& counts) {
  return counted(counts.errors, "error", "errors") + ", " +
         counted(counts.warnings, "warning", "warnings") + " in " +
         counted(counts.entries, "entry", "entries") + " of " +
         counted(counts.files, "file", "files");
}

nlohmann::ordered_json entryJson(const CheckedEntry& entry) {
  nlohmann::ordered_json object = entryJsonStart(entry.headerLine, entry.header);
  // An entry whose header could not be read has no symbol; the default-made JSON value is null, so
  // the field is still present.
  object["symbol"] = entry.header ? nlohmann::ordered_json(entry.label) : nlohmann::ordered_json();
  return object;
}

// `entry` is null for a finding about the file as a whole and becomes JSON null, as does column 0.
// Every object thus has the same seven fields in the same order, which ordered_json keeps as
// inserted.
nlohmann::ordered_json findingJson(const std::string& file, const CheckedEntry* entry,
                                   const Finding& finding) {
  nlohmann::ordered_json object;
  object["file"] = file;
  object["line"] = finding.line;
  object["column"] =
      finding.column == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(finding.column);
  object["severity"] = severityText(finding.severity);
  object["entry"] = entry != nullptr ? entryJson(*entry) : nlohmann::ordered_json();
  object["code"] = finding.code;
  object["message"] = finding.message;
  return object;
}

// The result of fwrite is not needed: a short write sets the stream's error flag, which ferror
// reads. The flush makes an error such as a full disk show up now instead of at exit. The flag
// stays set, so later calls on the same stream return false as well.
bool write(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

// The findings as they come, written out a part at a time: the lines, or the
// JSON array one object after the other (as the array would be dumped whole).
class Output {
 public:
  explicit Output(bool json) : json_(json) {}

  void add(const std::string& file, const CheckedEntry* entry, const Finding& finding) {
    (finding.severity == Severity::Error ? counts.errors : counts.warnings) += 1;
    // The count above is raised before the text is made, and the JSON branch relies on that order.
    if (!json_) {
      // Only the text form needs printableName; in JSON the dump escapes control characters and
      // backslashes itself.
      text_ += findingLine(printableName(file), entry, finding) + "\n";
    } else {
      // Bytes of a library that are not UTF-8 (in an unreadable value) are replaced.
      const std::string object =
          findingJson(file, entry, finding)
              .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      // A total of 1 means this is the first finding of the whole run, not of one library, so the
      // array opens once. Later objects begin with the comma that separates them from the one
      // before.
      text_ += counts.errors + counts.warnings == 1 ? "[\n  " : ",\n  ";
      for (const char c : object) {
        text_ += c;
        // Two more spaces after each line break move the object one level into the array. Line
        // breaks inside strings are not touched, since the dump has already written them as \n
        // escapes.
        if (c == '\n') text_ += "  ";
      }
    }
    // flush() stands first so that it runs even after an earlier failure; `written_` then
    // remembers any failure until finish() asks for it.
    if (text_.size() >= kFlushBytes) written_ = flush() && written_;
  }

  // Writes what has been added since the last call; false on a write error.
  bool flush() {
    const bool written = write(stdout, text_);
    // Cleared after a failed write too, so the text neither piles up nor goes out twice.
    text_.clear();
    return written;
  }

  // The end of the JSON array, or the summary line; false on a write error,
  // here or before.
  bool finish() {
    // The summary follows only if all the findings were written, so a cut-off list does not end
    // like a complete one.
    if (!json_) return flush() && written_ && write(stdout, summaryLine(counts) + "\n");
    // Without findings add() never opened the array, so both brackets are written here.
    text_ += counts.errors + counts.warnings == 0 ? "[]\n" : "\n]\n";
    return flush() && written_ && write(stderr, summaryLine(counts) + "\n");
  }

  Counts counts;

 private:
  // A threshold, not a limit: the text may pass it by the length of the last finding.
  static constexpr std::size_t kFlushBytes = 64 * 1024;
  bool json_;
  bool written_ = true;
  std::string text_;
};

// Checks one library, its findings into `output` as its entries are checked;
// false after "stotab check: LIBRARY: cause" on standard error when it cannot
// be read (from the start, or from some line on): the other libraries are
// still checked.
bool checkFile(const std::string& file, const CheckOptions& options, WorkPool& pool,
               Output& output) {
  // Stays in use to the end: a failed opening, a changed file and a caught FatalError all leave
  // their cause here for the one message below.
  std::string problem;
  // Taken before the library is opened, so that the comparison at the end spans the whole reading.
  const InputStamp stamp(libraryPath(file));
  if (const std::unique_ptr<TextFile> library = tryOpenLibrary(file, problem)) {
    try {
      LibrarySummary summary =
          checkLibrary(*library, options, pool, [&](const CheckedEntry& entry) {
            // Counted as the entries arrive: if reading fails at the 11th entry, the 10 before it
            // and their findings remain in the totals.
            ++output.counts.entries;
            for (const Finding& finding : entry.findings) output.add(file, &entry, finding);
          });
      // These come once all entries are through. The loop variable is not const because the
      // "no-entries" message may get a note added.
      for (Finding& finding : summary.fileFindings) {
        if (finding.code == "no-entries") finding.message += loneCarriageReturnNote(file);
        output.add(file, nullptr, finding);
      }
      // Not reached when checkLibrary throws, so a library that breaks off midway is not counted
      // as a file.
      ++output.counts.files;
      if (!stamp.changed()) return true;
      // The findings came from two versions of the file: the library counts as unreadable.
      problem = "changed while it was read";
    } catch (const FatalError& error) {
      problem = error.cause();  // a refused read, a line without end
    }
  }
  std::fprintf(stderr, "stotab check: %s: %s\n", printableName(file).c_str(),
               printableName(problem).c_str());
  return false;
}

// An unreadable library outranks findings: status 3 is returned even if other libraries had
// errors. With 0 errors and 3 warnings, `failing` is 3 under "warning", which gives status 1, and
// 0 under "error", which gives status 0.
int runCheck(const CheckCommandOptions& options) {
  WorkPool pool(jobsOrDefault(options.jobs));
  Output output(options.json);
  bool unreadable = false;
  for (const std::string& file : options.libraries) {
    if (!checkFile(file, options.check, pool, output)) unreadable = true;
    // Puts out one library's findings before the next is begun; a failed write here also ends in
    // status 3.
    if (!output.flush()) unreadable = true;
  }
  if (!output.finish()) throw CommandError(kExitFiles, "write error on standard output");
  if (unreadable) return kExitFiles;
  const std::int64_t failing =
      output.counts.errors + (options.failOn == "warning" ? output.counts.warnings : 0);
  return failing > 0 ? kExitFindings : kExitSuccess;
}

}  // namespace

void addCheckCommand(CLI::App& app, ChosenCommand& chosen) {
  // Shared, because the parser keeps references to these fields and the stored work reads them
  // after this function has returned.
  auto options = std::make_shared<CheckCommandOptions>();
  CLI::App* check =
      app.add_subcommand("check", "every fault and doubtful function of libraries, with its line");
  addLibraryArgument(*check, options->libraries);
  check->add_flag("--json", options->json, "a JSON array of findings instead of lines");
  check
      ->add_option("--norm-tolerance", options->check.normTolerance,
                   "largest |1 - norm| and |overlap| of orbitals passed (default 1e-5)")
      ->check(nonNegativeDecimal())
      ->type_name("X");
  check
      ->add_option("--virial-tolerance", options->check.virialTolerance,
                   "largest |V/T + 2| passed (default 1e-5)")
      ->check(nonNegativeDecimal())
      ->type_name("Y");
  // IsMember lets just these two words through, which is why runCheck compares with "warning"
  // alone and takes the other case as "error".
  check
      ->add_option("--fail-on", options->failOn,
                   "the least severity that makes the exit status 1: warning or error")
      ->check(CLI::IsMember({"warning", "error"}))
      ->type_name("SEVERITY")
      ->capture_default_str();
  addJobsOption(*check, options->jobs);
  check->footer(kFooter);
  // Both lambdas hold a copy of the pointer, which keeps the options alive until the work is done.
  // `chosen` is held by reference, so it must outlive the parsing.
  check->callback([options, &chosen] { chosen.run = [options] { return runCheck(*options); }; });
}

}  // namespace stotab
