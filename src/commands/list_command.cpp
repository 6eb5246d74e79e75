/*
 * Prints a row for each entry of a library, as a table or as JSON. addListCommand declares the
 * command and stores runList in `chosen.run` for the time after parsing. runList scans the whole
 * library, collects the rows and writes them in one piece at the end, while faults go to standard
 * error as they are met. A faulty entry does not stop the scan; it is listed and changes the exit
 * status.
 */
#include "commands/list_command.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/cli11.h"
#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/entry_table.h"
#include "commands/open_library.h"
#include "commands/printable_name.h"
#include "commands/shared_options.h"
#include "library/library_scan.h"
#include "records/text_file.h"

namespace stotab {

namespace {

constexpr const char* kFooter =
    "Lists every entry of a wave-function library: the line of its header, its\n"
    "header values, the element and charge, the number of orbitals and terms and\n"
    "the orbitals with their occupations. The selection \"nei zz key\" of an entry\n"
    "picks it in stotab.inp (the first entry that matches is the one loaded).\n"
    "\n"
    "Example:\n"
    "  stotab list examples/stotab.src\n"
    "  stotab list examples/stotab.src --json\n"
    "\n"
    "Exit status: 0 when every entry was read; 1 when an entry cannot be read\n"
    "(it is listed with its error, and LIBRARY:LINE: message goes to standard\n"
    "error) or the library holds no entries; 2 for a usage error; 3 when the\n"
    "library cannot be read or the list cannot be written.\n";

struct ListOptions {
  std::string library;
  bool json = false;
};

int runList(const ListOptions& options) {
  const std::unique_ptr<TextFile> library = openLibrary(options.library);
  std::vector<EntryRow> rows;
  int status = kExitSuccess;
  LibraryScanner scanner(*library);
  while (const std::optional<LibraryEntry> entry = scanner.next()) {
    // The row holds its own copies, as the entry lives for just one turn of the loop.
    rows.push_back(entryRow(*entry));
    if (entry->fault) {
      const std::string line = printableName(faultLine(options.library, *entry->fault));
      std::fprintf(stderr, "%s\n", line.c_str());
      // Not reset by later entries that read well, so one fault decides the status.
      status = kExitEntryFault;
    }
  }

  // Bytes of the library that are not UTF-8 (in an error's value) are replaced.
  const std::string text =
      options.json ? entryRowsJson(rows).dump(2, ' ', false,
                                              nlohmann::ordered_json::error_handler_t::replace) +
                         "\n"
                   : entryRowsTable(rows);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Also covers the fwrite above, whose result is not looked at: a short write leaves the stream's
  // error flag set.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    throw CommandError(kExitFiles, "write error on standard output");
  }
  // Comes after the output, so an empty library still prints the title row or an empty JSON array
  // before the command fails.
  if (rows.empty()) throw CommandError(kExitEntryFault, noEntriesMessage(options.library));
  return status;
}

}  // namespace

void addListCommand(CLI::App& app, ChosenCommand& chosen) {
  // The callbacks share ownership, so the options outlast this function.
  auto options = std::make_shared<ListOptions>();
  CLI::App* list = app.add_subcommand("list", "one row per entry of a wave-function library");
  addLibraryArgument(*list, options->library);
  list->add_flag("--json", options->json, "an array of JSON objects instead of a table");
  list->footer(kFooter);
  list->callback([options, &chosen] { chosen.run = [options] { return runList(*options); }; });
}

}  // namespace stotab
