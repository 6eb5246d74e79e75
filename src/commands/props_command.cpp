#include "commands/props_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/entry_choice.h"
#include "commands/entry_table.h"
#include "commands/open_library.h"
#include "commands/printable_name.h"
#include "commands/props_request.h"
#include "commands/shared_options.h"
#include "core/fatal.h"
#include "library/library_scan.h"
#include "library/selection.h"
#include "model/labels.h"
#include "parallel/work_pool.h"
#include "props_output/non_finite.h"
#include "props_output/props_csv.h"
#include "props_output/props_json.h"
#include "props_output/props_table.h"
#include "site/atomic_file.h"
#include "site/entry_outputs.h"

namespace stotab {

namespace {

constexpr const char* kFooter =
    "Writes the properties of library entries: by default every property, with\n"
    "the entry's basis and the report's quantities, as JSON on standard output.\n"
    "--select picks the entry a run without arguments loads for that stotab.inp\n"
    "(read by the same free-form rules); --entry N the N-th entry in file order\n"
    "(from 1, as stotab list shows them); --ion LABEL the first entry of that\n"
    "atom or ion (Ar, Fe+2, Cl-), with its key after a space when the library\n"
    "holds it under several (\"Fe+ 2\"); --all every entry. -o - or no -o writes\n"
    "to standard output.\n"
    "\n"
    "--what names, comma-separated (default all; for csv, density):\n"
    "  moments     <r^k> (k = -2..6), <p^k> (k = -2..4), rho(0), cusp ratios\n"
    "  density     rho, rho', rho'', Laplacian, tau, 4 pi r^2 rho, core/valence rho\n"
    "  orbitals    R, R', R'' of every orbital on the r grid\n"
    "  momentum    n(p) and every orbital's chi(p) on the p grid\n"
    "  compton     J(q) and every orbital's J(q), at q = p on the p grid\n"
    "  formfactor  f0 in total, core, valence and of every orbital on the s grid\n"
    "  basis       the orbitals and terms as read (tables; JSON always has them)\n"
    "  report      norms, moments, energies, virial ratio, overlaps (likewise)\n"
    "  all         all of these\n"
    "Grids are FROM:TO:N (equally spaced) or FROM:TO:N:log, 2 to 1000000 points:\n"
    "r in bohr (default 1e-5:50:1000:log), p in 1/bohr (1e-4:100:1000:log), s =\n"
    "sin(theta)/lambda in 1/angstrom (0:2:1000), or --q-grid for q = 4 pi s in\n"
    "1/bohr. Atomic units throughout. A CSV holds one grid (density and orbitals,\n"
    "momentum and compton, or formfactor); with --all, the totals of every entry,\n"
    "each row led by entry,nei,zz,key. --core takes orbital numbers (from 1) or\n"
    "labels, or none; by default the largest noble-gas core the entry holds.\n"
    "Values that are not finite are null in JSON and nan/inf in CSV and tables,\n"
    "each named on standard error.\n"
    "\n"
    "Example:\n"
    "  stotab props examples/stotab.src --select \"18 18.0 2\" -o ar.json\n"
    "  stotab props examples/stotab.src --entry 6 --what formfactor --format csv\n"
    "  stotab props examples/stotab.src --all --what moments --format table\n"
    "  stotab props examples/stotab.src --ion Ne --what moments --format table\n"
    "\n"
    "Exit status: 0 when the output was written; 1 when a chosen entry cannot\n"
    "be read (LIBRARY:LINE: message); 2 for a usage error or a bad request (a\n"
    "grid, a property, a format or a core that cannot be, a selection, entry\n"
    "number or label the library does not hold); 3 when the library cannot be read or\n"
    "the output cannot be written. Nothing is written unless the status is 0.\n";

struct PropsOptions {
  std::string library;
  EntryChoice choice;
  std::string what;
  std::string rGrid, pGrid, sGrid, qGrid;
  std::string core;
  std::string format = "json";
  std::string output;
  int jobs = 0;
};

enum class Format { kJson, kCsv, kTable };

// What the options ask for, read and checked.
struct Request {
  PropsContent content;
  PropertyRequest properties;  // grids set, the core per entry
  std::optional<CoreChoice> core;
  Format format = Format::kJson;
};

[[noreturn]] void refuse(const std::string& message, int status = kExitUsage) {
  throw CommandError(status, message);
}

// The request of the options; a CommandError when it cannot be.
Request readRequest(const PropsOptions& options) {
  Request request;
  std::string problem;
  request.format = options.format == "csv"     ? Format::kCsv
                   : options.format == "table" ? Format::kTable
                                               : Format::kJson;
  const std::string what =
      options.what.empty() ? (request.format == Format::kCsv ? "density" : "all") : options.what;
  const std::optional<PropsContent> content = parseWhat(what, problem);
  if (!content) refuse("--what " + what + ": " + problem);
  request.content = *content;
  if (request.format == Format::kCsv) {
    if (const auto csvProblem = propsCsvProblem(request.content, options.choice.all)) {
      refuse("--format csv --what " + what + ": " + *csvProblem);
    }
  }
  request.properties = propertyRequestFor(request.content);
  const struct {
    const char* option;
    const std::string& text;
    std::vector<double>& grid;
  } grids[] = {{"--r-grid", options.rGrid, request.properties.rGrid},
               {"--p-grid", options.pGrid, request.properties.pGrid},
               {options.qGrid.empty() ? "--s-grid" : "--q-grid",
                options.qGrid.empty() ? options.sGrid : options.qGrid, request.properties.sGrid}};
  for (const auto& grid : grids) {
    if (grid.text.empty()) continue;  // the default grid
    const std::optional<GridRange> range = parseGrid(grid.text, problem);
    if (!range) refuse(std::string(grid.option) + " " + grid.text + ": " + problem);
    grid.grid = makeGrid(*range);
  }
  if (!options.qGrid.empty())
    request.properties.scatteringVariable = ScatteringVariable::kMomentumTransfer;
  if (!options.core.empty()) {
    request.core = parseCore(options.core, problem);
    if (!request.core) refuse("--core " + options.core + ": " + problem);
  }
  return request;
}

// The entries to write, in file order, each with its number and selection.
struct Chosen {
  LibraryEntry entry;
  std::int64_t number = 0;
  AtomSelection selection;
};

// The entries the options pick; a CommandError when the library does not hold them.
std::vector<Chosen> chooseEntries(const PropsOptions& options) {
  std::vector<Chosen> chosen;
  if (!options.choice.all) {
    ChosenEntry one = chooseEntry(options.library, options.choice);
    chosen.push_back({std::move(one.entry), one.number, one.selection});
    return chosen;
  }
  const std::unique_ptr<TextFile> library = openLibrary(options.library);
  std::int64_t number = 0;
  bool faulty = false;
  LibraryScanner scanner(*library);
  while (std::optional<LibraryEntry> entry = scanner.next()) {
    ++number;
    if (entry->fault) {
      const std::string line = printableName(faultLine(options.library, *entry->fault));
      std::fprintf(stderr, "%s\n", line.c_str());
      faulty = true;
    }
    const AtomSelection selection = selectionOf(entry->header);
    chosen.push_back({std::move(*entry), number, selection});
  }
  if (faulty) refuse("entries that cannot be read: nothing written", kExitEntryFault);
  return chosen;
}

// One entry computed and written out as text, with its notes for stderr.
struct Written {
  std::string text;
  std::vector<std::string> notes;
};

std::string entryName(const PropsOptions& options, const Chosen& chosen) {
  return options.library + ": entry " + std::to_string(chosen.number) + " (" +
         ionLabel(*chosen.entry.wf) + ", line " + std::to_string(chosen.entry.headerLine) + ")";
}

Written writeEntry(const PropsOptions& options, const Request& request, const Chosen& chosen,
                   const std::vector<int>* core, bool first, WorkPool& pool) {
  const WaveFunction& wf = *chosen.entry.wf;
  const bool json = request.format == Format::kJson;
  const bool withReport =
      json || (request.format == Format::kTable && request.content.has(PropsSection::kReport));
  Written written;
  std::unique_ptr<Evaluation> evaluation;
  std::string problem;
  if (withReport) {
    try {
      evaluation = evaluateEntry(wf, &pool);
    } catch (const FatalError& error) {
      problem = error.cause();
      written.notes.push_back("the report's quantities cannot be evaluated: " + problem + "; " +
                              (json ? "report is null" : "the report section says so"));
    }
  }
  PropertyRequest propertyRequest = request.properties;
  if (core != nullptr) propertyRequest.coreOrbitals = *core;
  const Properties properties = computeProperties(wf, propertyRequest, &pool);

  const PropsEntry entry{chosen.number,
                         chosen.entry.headerLine,
                         chosen.entry.header,
                         chosen.selection,
                         &wf,
                         evaluation.get(),
                         problem,
                         &properties};
  const bool basisAndReport = json || request.content.has(PropsSection::kBasis) || withReport;
  for (const std::string& note : nonFiniteValues(entry, request.content, basisAndReport)) {
    written.notes.push_back(json ? note + "; written as null" : note);
  }
  if (json) {
    written.text = propsJsonEntryText(entry, request.content, first);
  } else if (request.format == Format::kCsv) {
    written.text =
        options.choice.all ? (first ? propsCsvEveryEntryHeader(entry, request.content) : std::string()) +
                          propsCsvEveryEntryRows(entry, request.content)
                    : propsCsv(entry, request.content);
  } else {
    written.text = (first ? "" : "\n") + propsTable(entry, request.content);
  }
  return written;
}

// Where the output goes: a file written under a temporary name and renamed
// when complete, or standard output (no -o, or "-o -").
class Output {
 public:
  explicit Output(const std::string& path) {
    if (!path.empty() && path != "-") file_ = std::make_unique<AtomicFile>(path);
  }
  void write(const std::string& text) {
    if (file_) {
      file_->write(text);
    } else if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      throw OutputError(std::string("standard output: ") + std::strerror(errno));
    }
  }
  void finish() {
    if (file_) {
      file_->commit();
    } else if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      throw OutputError(std::string("standard output: ") + std::strerror(errno));
    }
  }

 private:
  std::unique_ptr<AtomicFile> file_;
};

int writeEntries(const PropsOptions& options, const Request& request,
                 const std::vector<Chosen>& chosen,
                 const std::vector<std::optional<std::vector<int>>>& cores) {
  WorkPool pool(jobsOrDefault(options.jobs));
  Output output(options.output);
  if (request.format == Format::kJson) output.write(propsJsonStart(options.library));
  // A few entries at a time, side by side on the pool, each written in file
  // order as soon as its batch is done: the memory held stays that of a batch.
  const std::size_t batch = static_cast<std::size_t>(std::max(2, 2 * pool.threads()));
  for (std::size_t start = 0; start < chosen.size(); start += batch) {
    const std::size_t count = std::min(batch, chosen.size() - start);
    std::vector<Written> written(count);
    pool.forEach(count, [&](std::size_t i) {
      const std::size_t at = start + i;
      written[i] = writeEntry(options, request, chosen[at], cores[at] ? &*cores[at] : nullptr,
                              at == 0, pool);
    });
    for (std::size_t i = 0; i < count; ++i) {
      for (const std::string& note : written[i].notes) {
        const std::string line =
            printableName(entryName(options, chosen[start + i]) + ": " + note);
        std::fprintf(stderr, "stotab props: %s\n", line.c_str());
      }
      output.write(written[i].text);
    }
  }
  if (request.format == Format::kJson) output.write(propsJsonEnd(!chosen.empty()));
  output.finish();
  return kExitSuccess;
}

int runProps(const PropsOptions& options) {
  const Request request = readRequest(options);
  if (!options.output.empty() && options.output != "-") {
    std::error_code ignored;
    if (std::filesystem::is_directory(options.output, ignored)) {
      refuse("-o " + options.output + " is a folder: -o names the file to write");
    }
    if (std::filesystem::equivalent(options.output, options.library, ignored)) {
      refuse("-o " + options.output + " is the library itself");
    }
  }
  const std::vector<Chosen> chosen = chooseEntries(options);
  std::vector<std::optional<std::vector<int>>> cores(chosen.size());
  if (request.core) {
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      std::string problem;
      cores[i] = resolveCore(*chosen[i].entry.wf, *request.core, problem);
      if (!cores[i])
        refuse(entryName(options, chosen[i]) + ": --core " + options.core + ": " + problem);
    }
  }
  return writeEntries(options, request, chosen, cores);
}

}  // namespace

void addPropsCommand(CLI::App& app, ChosenCommand& chosen) {
  auto options = std::make_shared<PropsOptions>();
  CLI::App* props = app.add_subcommand(
      "props", "densities, momentum space, form factors of entries: JSON, CSV, tables");
  props->add_option("LIBRARY", options->library, "the library file")->required()->type_name("FILE");
  addEntryChoice(*props, options->choice, AllEntries::kAccepted);
  props->add_option("--what", options->what, "the properties, comma-separated (see below)")
      ->type_name("LIST");
  props->add_option("--r-grid", options->rGrid, "the r grid in bohr")->type_name("FROM:TO:N[:log]");
  props->add_option("--p-grid", options->pGrid, "the p grid in 1/bohr (also q of J)")
      ->type_name("FROM:TO:N[:log]");
  CLI::Option* s = props
                       ->add_option("--s-grid", options->sGrid,
                                    "the form factor's s = sin(theta)/lambda in 1/angstrom")
                       ->type_name("FROM:TO:N[:log]");
  CLI::Option* q =
      props->add_option("--q-grid", options->qGrid, "the form factor's grid in q = 4 pi s, 1/bohr")
          ->type_name("FROM:TO:N[:log]");
  s->excludes(q);
  props->add_option("--core", options->core, "the core orbitals: numbers or labels, or none")
      ->type_name("LIST");
  props->add_option("--format", options->format, "json, csv or table")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"json", "csv", "table"}))
      ->capture_default_str();
  addOutputOption(*props, options->output, OutputKind::kFile);
  addJobsOption(*props, options->jobs);
  props->footer(kFooter);
  props->callback([options, &chosen] {
    requireEntryChoice(options->choice);
    chosen.run = [options] { return runProps(*options); };
  });
}

}  // namespace stotab
