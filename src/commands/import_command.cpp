/*
 * Reads published tables, checks them and writes them out as one library. addImportCommand
 * declares the options and stores runImport in `chosen.run`, to be called after parsing. runImport
 * works in stages, each finished for all files before the next begins: usage checks, reading into
 * memory, checking and converting, writing. An error in one stage ends the command before a later
 * one starts, so the output is not touched until every table has yielded an entry.
 */
#include "commands/import_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/cli11.h"
#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/open_library.h"
#include "commands/printable_name.h"
#include "commands/shared_options.h"
#include "import/library_text.h"
#include "import/published_table.h"
#include "output/output_files.h"

namespace stotab {

namespace {

constexpr const char* kFooter =
    "Converts published tables, one atom or ion per file in the layout in which\n"
    "the published Hartree-Fock functions are distributed, into one library:\n"
    "entries in the order of the files, each orbital (by n, then l) on every\n"
    "basis function of its l block, with the configuration's occupation and the\n"
    "published orbital energy. The header is nei, the term's multiplicity and L,\n"
    "the element's Z and the key (--key, default 2). The title is --title or one\n"
    "made from the entries; the comment block keeps every entry's published\n"
    "energies as a line \"c published nei=.. zz=.. key=.. term=.. E=.. T=.. V=..\",\n"
    "which stotab check compares with the entry's own.\n"
    "\n"
    "Every file is checked before anything is written: the element and charge\n"
    "against the configuration's electrons, occupations against the shells'\n"
    "capacities, the term against the open shells, the header counts (CHARGE,\n"
    "SYMMETRY SPECIES, basis functions, closed and open shells, open-shell\n"
    "occupations), every orbital of the configuration in its block and every\n"
    "basis function with one coefficient per orbital, E = T + V and V/T. Each\n"
    "broken rule is reported as FILE:LINE: message.\n"
    "\n"
    "Example:\n"
    "  stotab import he.slater fe.cat h.an -o atoms.src\n"
    "  stotab import - --key 1 --title \"Argon\" < ar.slater > ar.src\n"
    "\n"
    "Exit status: 0 when the library was written; 1 when a file breaks a rule\n"
    "(nothing is written); 2 for a usage error; 3 when a file cannot be read or\n"
    "the library cannot be written.\n";

// A published table is a few kilobytes; a larger file is none.
constexpr std::size_t kLargestTable = std::size_t{16} << 20;

struct ImportOptions {
  std::vector<std::string> files;
  std::string output;
  std::int32_t key = 2;
  std::string title;
  // Tells --title "" from no --title: an empty title that was given is used as it is, a missing
  // one is made from the entries.
  bool titleGiven = false;
};

// The file's bytes; a CommandError when it cannot be read.
std::string readInput(const std::string& file) {
  const bool standardInput = isStandardInput(file);
  const auto refuse = [&](const std::string& problem) {
    throw CommandError(kExitFiles, file + ": " + problem);
  };
  std::error_code error;
  // On some systems a directory can be opened and fails only at the first read, so it is tested
  // beforehand. The error code keeps the test from throwing; a missing file falls through to
  // fopen, whose errno gives the message.
  if (!standardInput && std::filesystem::is_directory(file, error)) refuse("is a directory");
  std::FILE* stream = standardInput ? stdin : std::fopen(file.c_str(), "rb");
  if (stream == nullptr) refuse(std::strerror(errno));
  std::string bytes;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
    bytes.append(buffer, got);
    // Stops at the first block past the limit, so an endless input costs at most 16 MiB and one
    // buffer. A file of exactly 16 MiB is still accepted.
    if (bytes.size() > kLargestTable) break;
  }
  const bool failed = std::ferror(stream) != 0;
  // Saved before fclose, which may change errno.
  const int cause = errno;
  // Standard input was not opened here and stays open.
  if (!standardInput) std::fclose(stream);
  if (failed) refuse(std::string("read refused: ") + std::strerror(cause));
  if (bytes.size() > kLargestTable) refuse("larger than 16 MiB, which no published table is");
  return bytes;
}

void writeLibrary(const std::string& output, const std::string& text) {
  if (output.empty() || output == "-") {
    // The flush belongs to the test: fwrite may leave the text in the buffer, and a full disk then
    // shows only when it is flushed.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      throw CommandError(kExitFiles, std::string("standard output: ") + std::strerror(errno));
    }
    return;
  }
  writeFile(output, text);
}

// Every file checked before anything is written: the usage, then reading
// every file, then every rule of every file, then the library.
int runImport(const ImportOptions& options) {
  // A line break would split the title over several lines of the library.
  if (options.title.find_first_of("\r\n") != std::string::npos) {
    throw CommandError(kExitUsage, "--title: the title is one line");
  }
  const bool toFile = !options.output.empty() && options.output != "-";
  std::vector<std::filesystem::path> inputs;
  for (const std::string& file : options.files) {
    if (file != "-") inputs.emplace_back(file);
  }
  // `inputs` leaves out each "-", so the sizes may differ by one: a, - gives 2 < 2 and passes; a,
  // -, - gives 2 < 3 and is refused. Standard input can be read to its end just once.
  if (inputs.size() + 1 < options.files.size()) {
    throw CommandError(kExitUsage, "standard input (-) is named more than once");
  }
  // Done before any reading; standard output has no path to compare with the inputs.
  if (toFile) refuseSameFiles(inputs, {options.output});

  std::vector<std::string> texts;
  // All files are read first, so an unreadable one ends the command before any broken rule is
  // reported.
  for (const std::string& file : options.files) texts.push_back(readInput(file));

  std::vector<ImportedEntry> entries;
  bool broken = false;
  // Goes on after a broken file, so one run reports the problems of all files.
  for (std::size_t f = 0; f < texts.size(); ++f) {
    TableRead read = readPublishedTable(texts[f]);
    for (const ImportProblem& found : read.problems) {
      const std::string line = options.files[f] + ":" + std::to_string(found.line) +
                               ": " + (found.warning ? "warning: " : "") + found.message;
      std::fprintf(stderr, "%s\n", printableName(line).c_str());
    }
    // The missing entry marks a file as broken, not the presence of problems: a file with mere
    // warnings still yields its entry.
    if (read.entry) {
      entries.push_back(std::move(*read.entry));
    } else {
      broken = true;
    }
  }
  if (broken) throw CommandError(kExitEntryFault, "nothing written: a file breaks the rules above");

  const std::string title = options.titleGiven ? options.title : importedTitle(entries, options.key);
  writeLibrary(options.output, importedLibrary(entries, options.key, title));
  // Printed only when the library went to a file, as the line would otherwise end up inside the
  // library on standard output.
  if (toFile) {
    std::printf("stotab import: %zu %s written to %s\n", entries.size(),
                entries.size() == 1 ? "entry" : "entries", printableName(options.output).c_str());
  }
  return kExitSuccess;
}

}  // namespace

void addImportCommand(CLI::App& app, ChosenCommand& chosen) {
  // Shared with the callbacks below, which keep the options alive after this function has
  // returned; CLI11 fills them in during parsing.
  auto options = std::make_shared<ImportOptions>();
  CLI::App* command =
      app.add_subcommand("import", "published tables converted into a library, every rule checked");
  command->add_option("FILE", options->files, "the published tables (- for standard input)")
      ->required()
      ->type_name("FILE");
  addOutputOption(*command, options->output, OutputKind::kFile)->type_name("LIBRARY");
  command->add_option("--key", options->key, "the data-set key of the entries (default 2)")
      ->check(positiveNumber())
      ->type_name("K");
  CLI::Option* title =
      command->add_option("--title", options->title, "the library's title line")->type_name("TEXT");
  command->footer(kFooter);
  command->callback([options, title, &chosen] {
    // The count is known only once parsing is done, hence inside the callback. `chosen` is held by
    // reference and must outlive the parsing.
    options->titleGiven = title->count() > 0;
    chosen.run = [options] { return runImport(*options); };
  });
}

}  // namespace stotab
