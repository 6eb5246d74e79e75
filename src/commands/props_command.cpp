#include "commands/props_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "commands/cli11.h"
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
#include "output/input_stamp.h"
#include "output/output_files.h"
#include "parallel/work_pool.h"
#include "properties/properties.h"
#include "props_output/grid_sections.h"
#include "props_output/non_finite.h"
#include "props_output/props_csv.h"
#include "props_output/props_hdf5.h"
#include "props_output/props_json.h"
#include "props_output/props_table.h"
#include "props_output/text_sink.h"
#include "site/entry_names.h"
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
    "r in bohr (default 1e-5:END:1000:log), p in 1/bohr (1e-4:END:1000:log), each\n"
    "END the entry's own, beyond which at most 1e-10 of its electrons lie (standard\n"
    "error names what lies beyond a grid given here, the JSON always), s =\n"
    "sin(theta)/lambda in 1/angstrom (0:2:1000), or --q-grid for q = 4 pi s in\n"
    "1/bohr. Atomic units throughout; every output names the unit of each\n"
    "quantity and describes each grid. A CSV holds one grid (density and\n"
    "orbitals, momentum and compton, or formfactor); with --all, the totals of\n"
    "every entry, each row led by label,Z,charge,nei,zz,key,entry. --format hdf5\n"
    "writes an HDF5 file (-o FILE needed): a group per entry, named as on the\n"
    "site, a dataset per quantity. --core takes orbital numbers (from 1) or\n"
    "labels, or none; by default the largest noble-gas core the entry holds.\n"
    "Values that are not finite are null in JSON and nan/inf in CSV and tables,\n"
    "each named on standard error.\n"
    "\n"
    "Example:\n"
    "  stotab props examples/stotab.src --select \"18 18.0 2\" -o ar.json\n"
    "  stotab props examples/stotab.src --entry 6 --what formfactor --format csv\n"
    "  stotab props examples/stotab.src --all --what moments --format table\n"
    "  stotab props examples/stotab.src --all --format hdf5 -o atoms.h5\n"
    "  stotab props examples/stotab.src --ion Ne --what moments --format table\n"
    "\n"
    "Exit status: 0 when the output was written; 1 when a chosen entry cannot\n"
    "be read (LIBRARY:LINE: message); 2 for a usage error or a bad request (a\n"
    "grid, a property, a format or a core that cannot be, a selection, entry\n"
    "number or label the library does not hold); 3 when the library cannot be read or\n"
    "changed while it was read, or the output cannot be written. Nothing is\n"
    "written unless the status is 0.\n";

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

enum class Format { kJson, kCsv, kTable, kHdf5 };

// What the options ask for, read and checked.
struct Request {
  PropsContent content;
  PropertyRequest properties;  // grids set, the core per entry
  std::optional<CoreChoice> core;
  Format format = Format::kJson;
  PropsGrids grids;  // the ranges of the grids, for their descriptions
  // Whether the r and p grids are the user's; otherwise each entry's own.
  bool givenR = false;
  bool givenP = false;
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
                   : options.format == "hdf5"  ? Format::kHdf5
                                               : Format::kJson;
  if (request.format == Format::kHdf5 && (options.output.empty() || options.output == "-")) {
    refuse("--format hdf5 needs -o FILE: an HDF5 file is written to a file");
  }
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
    GridPoints& grid;
    GridRange& range;
  } grids[] = {{"--r-grid", options.rGrid, request.properties.rGrid, request.grids.r},
               {"--p-grid", options.pGrid, request.properties.pGrid, request.grids.p},
               {options.qGrid.empty() ? "--s-grid" : "--q-grid",
                options.qGrid.empty() ? options.sGrid : options.qGrid, request.properties.sGrid,
                request.grids.s}};
  for (const auto& grid : grids) {
    if (grid.text.empty()) continue;  // the default grid
    const std::optional<GridRange> range = parseGrid(grid.text, problem);
    if (!range) refuse(std::string(grid.option) + " " + grid.text + ": " + problem);
    grid.grid = makeGrid(*range);
    grid.range = *range;
  }
  request.givenR = !options.rGrid.empty();
  request.givenP = !options.pGrid.empty();
  if (!options.qGrid.empty())
    request.properties.scatteringVariable = ScatteringVariable::kMomentumTransfer;
  if (!options.core.empty()) {
    request.core = parseCore(options.core, problem);
    if (!request.core) refuse("--core " + options.core + ": " + problem);
  }
  return request;
}

// The entries to write, in file order, each with its number, selection and
// name on the site.
struct Chosen {
  LibraryEntry entry;
  std::int64_t number = 0;
  AtomSelection selection;
  std::string name;
  std::optional<std::vector<int>> core;  // --core resolved for the entry
  PropsGrids grids;                      // the request's, or the entry's own
};

std::string entryName(const PropsOptions& options, const Chosen& chosen) {
  return options.library + ": entry " + std::to_string(chosen.number) + " (" +
         ionLabel(*chosen.entry.wf) + ", line " + std::to_string(chosen.entry.headerLine) + ")";
}

// --core for one entry; a CommandError when the entry lacks an orbital it names.
void resolveCoreOf(const PropsOptions& options, const Request& request, Chosen& chosen) {
  if (!request.core) return;
  std::string problem;
  chosen.core = resolveCore(*chosen.entry.wf, *request.core, problem);
  if (!chosen.core)
    refuse(entryName(options, chosen) + ": --core " + options.core + ": " + problem);
}

// The grids of one entry: those the user gave, the entry's own default r and
// p grids otherwise. An entry's own grid costs an integral of its density
// over the tail: made only where the request uses that grid.
void chooseGridsOf(const Request& request, Chosen& chosen) {
  chosen.grids = request.grids;
  const PropertyRequest& uses = request.properties;
  if (!request.givenR && uses.density) chosen.grids.r = defaultRadialGrid(*chosen.entry.wf);
  if (!request.givenP && (uses.momentum || uses.compton)) {
    chosen.grids.p = defaultMomentumGrid(*chosen.entry.wf);
  }
}

// The entries the options pick, one after the other in file order. With
// --all the library is read twice: once to find every fault and core that
// cannot be before anything is written, holding one entry at a time, then
// entry by entry as they are written.
class EntryStream {
 public:
  EntryStream(const PropsOptions& options, const Request& request)
      : options_(options), request_(request) {
    if (!options.choice.all) {
      ChosenEntry one = chooseEntry(options.library, options.choice);
      one_ = Chosen{std::move(one.entry), one.number, one.selection, std::move(one.name), {}, {}};
      resolveCoreOf(options, request, *one_);
      chooseGridsOf(request, *one_);
      return;
    }
    bool faulty = false;
    {
      const std::unique_ptr<TextFile> library = openLibrary(options.library);
      LibraryScanner scanner(*library);
      std::int64_t number = 0;
      while (std::optional<LibraryEntry> entry = scanner.next()) {
        ++number;
        if (entry->fault) {
          const std::string line = printableName(faultLine(options.library, *entry->fault));
          std::fprintf(stderr, "%s\n", line.c_str());
          faulty = true;
          continue;
        }
        Chosen chosen{std::move(*entry), number, {}, {}, {}, {}};
        resolveCoreOf(options, request, chosen);
      }
    }
    if (faulty) refuse("entries that cannot be read: nothing written", kExitEntryFault);
    library_ = openLibrary(options.library);
    scanner_ = std::make_unique<LibraryScanner>(*library_);
  }

  // The next entry; none after the last.
  std::optional<Chosen> next() {
    if (!scanner_) return std::exchange(one_, std::nullopt);
    std::optional<LibraryEntry> entry = scanner_->next();
    if (!entry) return std::nullopt;
    if (entry->fault) {
      // The first reading found none: the library changed under the command.
      refuse(options_.library + ": changed while it was read (line " +
                 std::to_string(entry->fault->line) + ": " + entry->fault->message + ")",
             kExitFiles);
    }
    Chosen chosen{std::move(*entry), ++number_, {}, {}, {}, {}};
    chosen.selection = selectionOf(chosen.entry.header);
    chosen.name = namer_.next(*chosen.entry.wf);
    resolveCoreOf(options_, request_, chosen);
    chooseGridsOf(request_, chosen);
    return chosen;
  }

 private:
  const PropsOptions& options_;
  const Request& request_;
  std::optional<Chosen> one_;
  std::unique_ptr<TextFile> library_;
  std::unique_ptr<LibraryScanner> scanner_;
  EntryNamer namer_;
  std::int64_t number_ = 0;
};

// Where the text of props goes: finish() makes the output complete.
class OutputSink : public TextSink {
 public:
  virtual void finish() = 0;
};

// Bytes to standard output; a failure is an OutputError.
class StandardOutputSink : public OutputSink {
 public:
  void write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
      throw OutputError(std::string("standard output: ") + std::strerror(errno));
  }
  void finish() override {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
      throw OutputError(std::string("standard output: ") + std::strerror(errno));
  }
};

// Bytes to a file of the output layer, renamed onto its target by finish().
class FileSink : public OutputSink {
 public:
  explicit FileSink(const std::string& path) : file_(files_.add(path)) {}
  void write(std::string_view bytes) override { file_.write(bytes); }
  void finish() override { files_.commit(); }

 private:
  OutputSet files_;
  OutputFile& file_;
};

// An HDF5 file, written by the HDF5 library (which opens files by name) into
// the output layer's temporary file for the target and renamed onto it when
// complete; removed when not, also on a signal. A target that is neither a
// regular file nor missing (a device, a FIFO: HDF5 needs a file it can seek)
// is refused.
class Hdf5Output {
 public:
  Hdf5Output(const std::string& path, std::string_view library) : path_(path) {
    const std::filesystem::path temporary = files_.addNamed(path);
    try {
      writer_.emplace(temporary, library);
    } catch (const Hdf5Error& failure) {
      throw OutputError(path + ": " + failure.what());
    }
  }
  Hdf5Output(const Hdf5Output&) = delete;
  Hdf5Output& operator=(const Hdf5Output&) = delete;

  PropsHdf5Writer& writer() { return *writer_; }
  void finish() {
    try {
      writer_->close();
    } catch (const Hdf5Error& failure) {
      throw OutputError(path_ + ": " + failure.what());
    }
    files_.commit();
  }

 private:
  std::string path_;
  OutputSet files_;  // declared before the writer: the file is closed before it is removed
  std::optional<PropsHdf5Writer> writer_;
};

// Where the output goes, in the format asked for: entries are handed to it in
// file order, whole or a part at a time.
class PropsOutput {
 public:
  PropsOutput(const PropsOptions& options, const Request& request, const InputStamp& stamp)
      : options_(options), request_(request), stamp_(stamp) {
    if (request.format == Format::kHdf5) {
      hdf5_.emplace(options.output, options.library);
      return;
    }
    if (options.output.empty() || options.output == "-") {
      sink_ = std::make_unique<StandardOutputSink>();
    } else {
      sink_ = std::make_unique<FileSink>(options.output);
    }
    text_.emplace(*sink_);
    if (request.format == Format::kJson) json_.emplace(*text_, options.library);
  }

  // Everything of the entry before its grid sections (all of it for a CSV's
  // or a table's entry written whole).
  void beginEntry(const PropsEntry& entry) {
    const PropsContent& content = request_.content;
    switch (request_.format) {
      case Format::kJson: json_->beginEntry(entry, content); break;
      case Format::kHdf5: hdf5_->writer().beginEntry(entry, content); break;
      case Format::kCsv:
        if (options_.choice.all) {
          if (first_) writePropsCsvEveryEntryHeader(*text_, entry, content);
          writePropsCsvEveryEntryRows(*text_, entry, content);
        } else {
          writePropsCsv(*text_, entry, content);
        }
        break;
      case Format::kTable:
        if (!first_) text_->append('\n');
        text_->append(propsTable(entry, content));
        break;
    }
    first_ = false;
  }
  // The grid sections of `entry` that `content` names.
  void gridSections(const PropsEntry& entry, const PropsContent& content) {
    if (request_.format != Format::kJson && request_.format != Format::kHdf5) return;
    for (const GridSection& section :
         stotab::gridSections(*entry.properties, content, entry.grids)) {
      if (json_) json_->gridSection(entry, section);
      if (hdf5_) hdf5_->writer().gridSection(entry, section);
    }
  }
  void endEntry() {
    if (json_) json_->endEntry();
    if (hdf5_) hdf5_->writer().endEntry();
  }
  // Whether the format writes an entry a grid at a time (with beginEntry
  // holding none of the grids).
  bool inParts() const { return json_.has_value() || hdf5_.has_value(); }

  void finish() {
    // A library that changed while it was read leaves every file unwritten.
    if (stamp_.changed()) throw CommandError(kExitFiles, changedMessage(options_.library));
    if (hdf5_) {
      hdf5_->finish();
      return;
    }
    if (json_) {
      json_->finish();
      text_->append('\n');
    }
    text_->flush();
    sink_->finish();
  }

 private:
  const PropsOptions& options_;
  const Request& request_;
  const InputStamp& stamp_;
  std::unique_ptr<OutputSink> sink_;
  std::optional<BufferedText> text_;
  std::optional<PropsJsonWriter> json_;
  std::optional<Hdf5Output> hdf5_;
  bool first_ = true;
};

// Memory the properties of an entry take, in bytes: every grid value the
// request asks for, per orbital and in total (what computeProperties holds
// at its peak, its scratch arrays on the r grid included).
std::size_t propertyBytes(const WaveFunction& wf, const PropertyRequest& request) {
  const std::size_t orbitals = static_cast<std::size_t>(orbitalCount(wf));
  std::size_t values = 0;
  if (request.density) values += request.rGrid.size() * ((request.orbitalGrids ? 5 * orbitals : 0) + 9);
  if (request.momentum) values += request.pGrid.size() * (orbitals + 2);
  if (request.compton) values += request.pGrid.size() * (orbitals + 2);
  if (request.formFactor) values += request.sGrid.size() * (orbitals + 4);
  return values * sizeof(double);
}

// Entries are computed side by side until their grids reach this many bytes;
// an entry beyond it alone, a grid at a time.
constexpr std::size_t kBatchBytes = std::size_t{192} << 20;

// One entry computed: its evaluation, properties and notes for stderr.
struct Computed {
  Chosen chosen;
  std::unique_ptr<Evaluation> evaluation;
  std::string problem;
  std::unique_ptr<Properties> properties;
  std::vector<std::string> notes;
  std::optional<TermEnergies> term;  // where the format shows it
};

bool withReport(const Request& request) {
  return request.format == Format::kJson || request.format == Format::kHdf5 ||
         (request.format == Format::kTable && request.content.has(PropsSection::kReport));
}

bool nullsNonFinite(const Request& request) { return request.format == Format::kJson; }

PropertyRequest propertyRequestOf(const Request& request, const Chosen& chosen) {
  PropertyRequest properties = request.properties;
  if (chosen.core) properties.coreOrbitals = *chosen.core;
  if (!request.givenR) properties.rGrid = makeGrid(chosen.grids.r);
  if (!request.givenP) properties.pGrid = makeGrid(chosen.grids.p);
  properties.beyondGrids = true;
  return properties;
}

PropsEntry propsEntryOf(const Computed& computed) {
  return {computed.chosen.number,
          computed.chosen.entry.headerLine,
          computed.chosen.entry.header,
          computed.chosen.selection,
          computed.chosen.entry.wf.get(),
          computed.evaluation.get(),
          computed.problem,
          computed.properties.get(),
          computed.chosen.name,
          computed.chosen.grids,
          computed.term ? &*computed.term : nullptr};
}

// The share of the electrons beyond the end of a grid the user gave, where it
// is more than a default grid leaves out.
std::vector<std::string> beyondGridNotes(const Request& request, const Properties& properties) {
  std::vector<std::string> notes;
  const auto note = [&](bool given, const std::optional<double>& fraction,
                        std::span<const double> grid, const char* variable, const char* unit,
                        const char* option) {
    if (!given || !fraction || grid.empty() || !(*fraction > kGridTailFraction)) return;
    double end = 0.0;
    for (double point : grid) end = std::max(end, std::fabs(point));
    char text[160];
    std::snprintf(text, sizeof text, "%.2g of the electrons lie beyond %s = %s %s, the end of %s",
                  *fraction, variable, realText(end).c_str(), unit, option);
    notes.emplace_back(text);
  };
  note(request.givenR, properties.fractionBeyondR, properties.r, "r", "bohr", "--r-grid");
  note(request.givenP, properties.fractionBeyondP, properties.p, "p", "1/bohr", "--p-grid");
  return notes;
}

void addNotes(Computed& computed, const Request& request, const PropsContent& content,
              bool basisAndReport) {
  for (const std::string& note : beyondGridNotes(request, *computed.properties)) {
    computed.notes.push_back(note);
  }
  for (const std::string& note : nonFiniteValues(propsEntryOf(computed), content, basisAndReport)) {
    computed.notes.push_back(nullsNonFinite(request) ? note + "; written as null" : note);
  }
}

// The entry's report (where the format shows it) and the properties of
// `properties`, with the notes on values that are not finite in `content`.
void compute(Computed& computed, const Request& request, const PropertyRequest& properties,
             const PropsContent& content, bool basisAndReport, WorkPool& pool,
             TermCoefficientCache& terms) {
  const WaveFunction& wf = *computed.chosen.entry.wf;
  if (basisAndReport && withReport(request)) {
    computed.term = computeTermEnergies(wf, &terms);
    try {
      computed.evaluation = evaluateEntry(wf, &pool);
    } catch (const FatalError& error) {
      computed.problem = error.cause();
      computed.notes.push_back(
          "the report's quantities cannot be evaluated: " + computed.problem + "; " +
          (request.format == Format::kTable ? "the report section says so" : "report is null"));
    }
  }
  computed.properties = std::make_unique<Properties>(computeProperties(wf, properties, &pool));
  const bool notesOfBasis =
      basisAndReport && (request.format == Format::kJson || request.format == Format::kHdf5 ||
                         request.content.has(PropsSection::kBasis) || withReport(request));
  addNotes(computed, request, content, notesOfBasis);
}

void printNotes(const PropsOptions& options, const Computed& computed) {
  for (const std::string& note : computed.notes) {
    const std::string line = printableName(entryName(options, computed.chosen) + ": " + note);
    std::fprintf(stderr, "stotab props: %s\n", line.c_str());
  }
}

// An entry too large to compute whole: its report and moments first, then
// one grid at a time, each written before the next is computed.
void writeInParts(const PropsOptions& options, const Request& request, Chosen chosen,
                  PropsOutput& output, WorkPool& pool, TermCoefficientCache& terms) {
  const PropertyRequest whole = propertyRequestOf(request, chosen);
  Computed computed{std::move(chosen), {}, {}, {}, {}, {}};
  PropertyRequest first = whole;
  first.density = first.momentum = first.compton = first.formFactor = false;
  PropsContent momentsOnly;
  if (request.content.has(PropsSection::kMoments)) momentsOnly.add(PropsSection::kMoments);
  compute(computed, request, first, momentsOnly, true, pool, terms);
  printNotes(options, computed);
  output.beginEntry(propsEntryOf(computed));
  for (const GridKind grid : {GridKind::kR, GridKind::kP, GridKind::kS}) {
    PropsContent content;
    for (std::size_t i = 0; i < kPropsSectionNames.size(); ++i) {
      const auto section = static_cast<PropsSection>(i);
      if (request.content.has(section) && gridOf(section) == grid) content.add(section);
    }
    if (content.sections == PropsContent{}.sections) continue;
    PropertyRequest part = whole;
    part.expectations = false;
    part.density = grid == GridKind::kR && whole.density;
    part.momentum = grid == GridKind::kP && whole.momentum;
    part.compton = grid == GridKind::kP && whole.compton;
    part.formFactor = grid == GridKind::kS && whole.formFactor;
    computed.notes.clear();
    computed.properties.reset();
    compute(computed, request, part, content, false, pool, terms);
    printNotes(options, computed);
    output.gridSections(propsEntryOf(computed), content);
  }
  output.endEntry();
}

int writeEntries(const PropsOptions& options, const Request& request, EntryStream& entries,
                 const InputStamp& stamp) {
  WorkPool pool(jobsOrDefault(options.jobs));
  PropsOutput output(options, request, stamp);
  TermCoefficientCache terms;  // libraries repeat their configurations
  // A few entries at a time, side by side on the pool, each written in file
  // order as soon as its batch is done: the memory held stays that of a
  // batch, whose grids stay within kBatchBytes.
  const std::size_t most = static_cast<std::size_t>(std::max(2, 2 * pool.threads()));
  std::optional<Chosen> pending = entries.next();
  while (pending) {
    std::vector<Computed> batch;
    std::size_t bytes = 0;
    while (pending && batch.size() < most) {
      const std::size_t size =
          propertyBytes(*pending->entry.wf, propertyRequestOf(request, *pending));
      if (!batch.empty() && bytes + size > kBatchBytes) break;
      bytes += size;
      batch.push_back({std::move(*pending), {}, {}, {}, {}, {}});
      pending = entries.next();
    }
    if (batch.size() == 1 && bytes > kBatchBytes && output.inParts()) {
      writeInParts(options, request, std::move(batch.front().chosen), output, pool, terms);
      continue;
    }
    pool.forEach(batch.size(), [&](std::size_t i) {
      compute(batch[i], request, propertyRequestOf(request, batch[i].chosen), request.content, true,
              pool, terms);
    });
    for (Computed& computed : batch) {
      printNotes(options, computed);
      const PropsEntry entry = propsEntryOf(computed);
      output.beginEntry(entry);
      output.gridSections(entry, request.content);
      output.endEntry();
    }
  }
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
    if (sameFile(options.output, libraryPath(options.library))) {
      refuse("-o " + options.output + " is the library itself");
    }
  }
  const InputStamp stamp(libraryPath(options.library));
  EntryStream entries(options, request);
  return writeEntries(options, request, entries, stamp);
}

}  // namespace

void addPropsCommand(CLI::App& app, ChosenCommand& chosen) {
  auto options = std::make_shared<PropsOptions>();
  CLI::App* props = app.add_subcommand(
      "props", "densities, momentum space, form factors of entries: JSON, CSV, tables");
  addLibraryArgument(*props, options->library);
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
  props->add_option("--format", options->format, "json, csv, table or hdf5 (with -o FILE)")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"json", "csv", "table", "hdf5"}))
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
