#include "commands/props_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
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
#include "commands/props_request.h"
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
    "(from 1, as stotab list shows them); --all every entry.\n"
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
    "\n"
    "Exit status: 0 when the output was written; 1 when a chosen entry cannot\n"
    "be read (LIBRARY:LINE: message); 2 for a usage error or a bad request (a\n"
    "grid, a property, a format or a core that cannot be, a selection or entry\n"
    "number the library does not hold); 3 when the library cannot be read or\n"
    "the output cannot be written. Nothing is written unless the status is 0.\n";

struct PropsOptions {
  std::string library;
  std::string select;
  std::int64_t entry = 0;
  bool all = false;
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

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "stotab props: %s\n", message.c_str());
  return status;
}

// A request the command refuses, after its message on standard error.
struct Refusal {
  int status;
};

[[noreturn]] void refuse(const std::string& message, int status = kExitUsage) {
  fail(status, message);
  throw Refusal{status};
}

// An entry that cannot be read: a fault of the library, not of the request,
// with the status the other commands give it.
[[noreturn]] void refuseEntry(const PropsOptions& options, const EntryFault& fault) {
  std::fprintf(stderr, "%s\n", faultLine(options.library, fault).c_str());
  throw Refusal{kExitEntryFault};
}

// The request of the options; a Refusal when it cannot be.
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
    if (const auto csvProblem = propsCsvProblem(request.content, options.all)) {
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

// The entries the options pick; a Refusal when the library does not hold them.
std::vector<Chosen> chooseEntries(const PropsOptions& options, TextFile& library) {
  std::vector<Chosen> chosen;
  if (options.all) {
    std::int64_t number = 0;
    bool faulty = false;
    LibraryScanner scanner(library);
    while (std::optional<LibraryEntry> entry = scanner.next()) {
      ++number;
      if (entry->fault) {
        std::fprintf(stderr, "%s\n", faultLine(options.library, *entry->fault).c_str());
        faulty = true;
      }
      const AtomSelection selection = selectionOf(entry->header);
      chosen.push_back({std::move(*entry), number, selection});
    }
    if (faulty) refuse("entries that cannot be read: nothing written", kExitEntryFault);
  } else if (!options.select.empty()) {
    std::string problem;
    const std::optional<AtomSelection> selection = parseSelection(options.select, problem);
    if (!selection) refuse("--select \"" + options.select + "\": " + problem);
    EntrySearch search = findEntry(library, *selection);
    if (!search.entry) {
      if (search.fault && search.fault->fatalInRun) refuseEntry(options, *search.fault);
      std::string message =
          "no entry of " + options.library + " matches \"" + options.select + "\"";
      if (search.fault)
        message += " (the search ends at " + faultLine(options.library, *search.fault) + ")";
      refuse(message);
    }
    if (search.entry->fault) refuseEntry(options, *search.entry->fault);
    // The entry's number: its place among the entries the scanner yields.
    const std::unique_ptr<TextFile> again = openLibrary(options.library, "props");
    if (!again) throw Refusal{kExitFiles};
    const NamedEntry named = scanForEntry(*again, search.entry->headerLine, 0);
    chosen.push_back({std::move(*search.entry), named.entry ? named.entries : 0, *selection});
  } else {
    NamedEntry named = scanForEntry(library, -1, options.entry);
    if (!named.entry) {
      refuse("--entry " + std::to_string(options.entry) + ": " + options.library + " has " +
             std::to_string(named.entries) + (named.entries == 1 ? " entry" : " entries"));
    }
    if (named.entry->fault) refuseEntry(options, *named.entry->fault);
    const AtomSelection selection = selectionOf(named.entry->header);
    chosen.push_back({std::move(*named.entry), named.entries, selection});
  }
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
        options.all ? (first ? propsCsvEveryEntryHeader(entry, request.content) : std::string()) +
                          propsCsvEveryEntryRows(entry, request.content)
                    : propsCsv(entry, request.content);
  } else {
    written.text = (first ? "" : "\n") + propsTable(entry, request.content);
  }
  return written;
}

// Where the output goes: a file written under a temporary name and renamed
// when complete, or standard output.
class Output {
 public:
  explicit Output(const std::string& path) {
    if (!path.empty()) file_ = std::make_unique<AtomicFile>(path);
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
  WorkPool pool(options.jobs > 0 ? options.jobs : defaultJobCount());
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
        std::fprintf(stderr, "stotab props: %s: %s\n",
                     entryName(options, chosen[start + i]).c_str(), note.c_str());
      }
      output.write(written[i].text);
    }
  }
  if (request.format == Format::kJson) output.write(propsJsonEnd(!chosen.empty()));
  output.finish();
  return kExitSuccess;
}

int runProps(const PropsOptions& options) {
  try {
    const Request request = readRequest(options);
    std::error_code ignored;
    if (!options.output.empty() &&
        std::filesystem::equivalent(options.output, options.library, ignored)) {
      refuse("-o " + options.output + " is the library itself");
    }
    const std::unique_ptr<TextFile> library = openLibrary(options.library, "props");
    if (!library) return kExitFiles;
    const std::vector<Chosen> chosen = chooseEntries(options, *library);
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
  } catch (const Refusal& refusal) {
    return refusal.status;
  } catch (const OutputError& error) {
    return fail(kExitFiles, error.what());
  } catch (const FatalError& error) {
    // The library itself fails: a refused read, a line without end.
    return fail(kExitFiles, options.library + ": " + error.cause());
  } catch (const std::bad_alloc&) {
    return fail(kExitFiles, "not enough memory");
  }
}

}  // namespace

void addPropsCommand(CLI::App& app, ChosenCommand& chosen) {
  auto options = std::make_shared<PropsOptions>();
  CLI::App* props = app.add_subcommand(
      "props", "densities, momentum space, form factors of entries: JSON, CSV, tables");
  props->add_option("LIBRARY", options->library, "the library file")->required()->type_name("FILE");
  CLI::Option* select =
      props
          ->add_option("--select", options->select,
                       "the entry a run loads for this stotab.inp: \"nei zz key\"")
          ->type_name("\"NEI ZZ KEY\"");
  CLI::Option* entry =
      props->add_option("--entry", options->entry, "the N-th entry, from 1 in file order")
          ->type_name("N")
          ->check(positiveNumber());
  CLI::Option* all = props->add_flag("--all", options->all, "every entry of the library");
  select->excludes(entry)->excludes(all);
  entry->excludes(all);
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
  props->add_option("-o,--output", options->output, "the file to write (default: standard output)")
      ->type_name("FILE");
  props->add_option("--jobs", options->jobs, "threads (default: STOTAB_JOBS or the processors)")
      ->type_name("N")
      ->check(positiveNumber());
  props->footer(kFooter);
  props->callback([options, select, entry, all, &chosen] {
    if (select->count() == 0 && entry->count() == 0 && all->count() == 0) {
      throw CLI::RequiredError("--select, --entry or --all");
    }
    chosen.run = [options] { return runProps(*options); };
  });
}

}  // namespace stotab
