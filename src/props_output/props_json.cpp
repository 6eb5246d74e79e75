/*
 * Streams entries as one JSON document in a single pass, so objects and arrays must be closed in
 * reverse order, sometimes by another method than the one that opened them. The PropsJsonWriter
 * constructor opens the document and its entries array, and finish closes them. Between the two,
 * beginEntry opens an entry and its properties object, gridSection adds members to the latter, and
 * endEntry closes both. The local helpers differ in what they leave to the caller: some write a
 * key with its value, others only the value.
 */
#include "props_output/props_json.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include "model/labels.h"
#include "model/orbital_pairs.h"
#include "props_output/units.h"

namespace stotab {

namespace {

using units::bohrPower;

struct Unit {
  std::string_view quantity;
  std::string_view unit;
};

// Writes the pairs in the order given. The names repeat the keys of the values they describe, so a
// renamed key has to be changed in both places.
void unitsMember(JsonWriter& json, std::initializer_list<Unit> list) {
  json.key("units");
  json.beginObject(false);
  for (const Unit& u : list) {
    json.key(u.quantity);
    json.string(u.unit);
  }
  json.endObject();
}

// An array, not an object keyed by label, so it keeps the order of wf.tables and each element
// carries its label. The units of energy, C and alpha are written by beginEntry just before.
void basis(JsonWriter& json, const WaveFunction& wf, const Properties& properties) {
  json.key("orbitals");
  json.beginArray();
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    json.beginObject();
    json.key("label");
    json.string(orbitalColumnLabel(wf, i));
    json.key("nl");
    json.integer(table.nl);
    json.key("n");
    json.integer(principalOf(table.nl));
    json.key("l");
    json.integer(angularOf(table.nl));
    json.key("occupation");
    json.integer(table.occupation);
    json.key("energy");
    json.number(table.energy);
    json.key("core");
    json.boolean(properties.orbitals[static_cast<std::size_t>(i)].core);
    json.key("terms");
    json.beginArray();
    for (int t = 0; t < termCount(table); ++t) {
      const StoTerm& term = table.terms[t];
      json.beginObject(false);
      json.key("nl");
      json.integer(term.nl);
      json.key("n");
      json.integer(principalOf(term.nl));
      json.key("C");
      json.number(term.C);
      json.key("alpha");
      json.number(term.alpha);
      json.endObject();
    }
    json.endArray();
    json.endObject();
  }
  json.endArray();
}

// Writes only the value: beginEntry has written the key, because it puts null there when there is
// no evaluation.
void report(JsonWriter& json, const WaveFunction& wf, const Evaluation& results) {
  json.beginObject();
  unitsMember(json, {{"norm", units::kNone},
                     {"mean_inv_r2", bohrPower(-2)},
                     {"mean_inv_r", bohrPower(-1)},
                     {"mean_r", units::kBohr},
                     {"mean_r2", bohrPower(2)},
                     {"kinetic", units::kHartree},
                     {"nuclear_attraction", units::kHartree},
                     {"total_energy", units::kHartree},
                     {"kinetic_energy", units::kHartree},
                     {"potential_energy", units::kHartree},
                     {"virial_ratio", units::kNone},
                     {"overlap", units::kNone}});
  json.key("orbitals");
  json.beginObject();
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const RadialMoments& m = results.moments[i];
    // Labels serve as keys here, which works because orbitalColumnLabel makes them unique; with
    // repeated keys many JSON readers would keep just one of the orbitals.
    json.key(orbitalColumnLabel(wf, i));
    json.beginObject();
    const std::pair<std::string_view, double> values[] = {
        {"norm", m.norm},
        {"mean_inv_r2", m.meanInvR2},
        {"mean_inv_r", m.meanInvR},
        {"mean_r", m.meanR},
        {"mean_r2", m.meanR2},
        {"kinetic", m.kinetic},
        {"nuclear_attraction", m.nuclearAttraction}};
    for (const auto& [name, value] : values) {
      json.key(name);
      json.number(value);
    }
    json.endObject();
  }
  json.endObject();
  const EnergySummary& e = results.energy;
  json.key("total_energy");
  json.number(e.totalEnergy);
  json.key("kinetic_energy");
  json.number(e.kineticEnergy);
  json.key("potential_energy");
  json.number(e.potentialEnergy);
  json.key("virial_ratio");
  json.number(e.virialRatio);
  json.key("overlaps");
  json.beginArray();
  // The lambda gets two orbital indices and uses them in the same order for the labels and for the
  // overlap matrix.
  forEachEqualLPair(wf, [&](int k, int i) {
    json.beginObject(false);
    json.key("orbitals");
    // Named strings hold the label text, since the array below has only views, which would dangle
    // on temporaries.
    const std::string first = orbitalColumnLabel(wf, k), second = orbitalColumnLabel(wf, i);
    const std::array<std::string_view, 2> pair = {first, second};
    json.strings(pair);
    json.key("value");
    json.number(results.overlap[k][i]);
    json.endObject();
  });
  json.endArray();
  json.endObject();
}

// Writes only the value, so it serves the total and each orbital. A missing cusp ratio leaves its
// key out, unlike the energies of a term, which become null.
void momentValues(JsonWriter& json, const RExpectations& r, const PExpectations& p, double rho0,
                  const std::optional<double>& cusp) {
  json.beginObject();
  json.key("r");
  json.numbers(r);
  json.key("p");
  json.numbers(p);
  json.key("density_at_nucleus");
  json.number(rho0);
  if (cusp) {
    json.key("cusp_ratio");
    json.number(*cusp);
  }
  json.endObject();
}

void moments(JsonWriter& json, const WaveFunction& wf, const Properties& properties) {
  json.key("moments");
  json.beginObject();
  unitsMember(json, {{"density_at_nucleus", bohrPower(-3)}, {"cusp_ratio", units::kNone}});
  std::array<int, kRPowerCount> rPowers{};
  std::array<std::string_view, kRPowerCount> rUnits{};
  for (int k = kMinRPower; k <= kMaxRPower; ++k) {
    // The index is the distance from the lowest power: with a lowest power of -2, <r^0> lands at 2
    // and <r^6> at 8. The unit goes to the same index, so a reader can match the two lists.
    rPowers[static_cast<std::size_t>(k - kMinRPower)] = k;
    rUnits[static_cast<std::size_t>(k - kMinRPower)] = bohrPower(k);
  }
  std::array<int, kPPowerCount> pPowers{};
  std::array<std::string_view, kPPowerCount> pUnits{};
  for (int k = kMinPPower; k <= kMaxPPower; ++k) {
    pPowers[static_cast<std::size_t>(k - kMinPPower)] = k;
    // The unit is that of an inverse length to the power k, so k = 4 gives bohr^-4 and k = -2
    // gives bohr^2.
    pUnits[static_cast<std::size_t>(k - kMinPPower)] = bohrPower(-k);
  }
  json.key("r_powers");
  json.integers(rPowers);
  json.key("r_units");
  json.strings(rUnits);
  json.key("p_powers");
  json.integers(pPowers);
  json.key("p_units");
  json.strings(pUnits);
  json.key("total");
  momentValues(json, properties.meanRPower, properties.meanPPower, properties.densityAtNucleus,
               properties.cuspRatio);
  json.key("orbitals");
  json.beginObject();
  for (std::size_t i = 0; i < properties.orbitals.size(); ++i) {
    const OrbitalProperties& o = properties.orbitals[i];
    json.key(orbitalColumnLabel(wf, static_cast<int>(i)));
    momentValues(json, o.meanRPower, o.meanPPower, o.densityAtNucleus, o.cuspRatio);
  }
  json.endObject();
  json.endObject();
}

// Here points is the number of points; the points themselves follow in gridSection under the
// grid's variable name.
void gridDescription(JsonWriter& json, const GridSection& section) {
  json.key("grid");
  json.beginObject(false);
  json.key("variable");
  json.string(section.variable);
  json.key("unit");
  json.string(section.unit);
  json.key("description");
  json.string(section.description);
  json.key("from");
  json.number(section.range.from);
  json.key("to");
  json.number(section.range.to);
  json.key("points");
  json.integer(static_cast<std::int64_t>(section.points.size()));
  json.key("spacing");
  json.string(section.range.logarithmic ? "logarithmic" : "linear");
  json.endObject();
}

// "beyond_end": {"at": END, "fraction": F}, where the section has it.
void beyondEnd(JsonWriter& json, const GridSection& section) {
  if (!section.beyond) return;
  json.key("beyond_end");
  json.beginObject(false);
  json.key("at");
  json.number(section.beyond->at);
  json.key("fraction");
  json.number(section.beyond->fraction);
  json.endObject();
}

// A missing value becomes null, so the key is there for every entry.
void optionalNumber(JsonWriter& json, std::string_view name, const std::optional<double>& value) {
  json.key(name);
  if (value) {
    json.number(*value);
  } else {
    json.null();
  }
}

// The entry's own LS term: its symbol, S, L, how often the configuration
// holds it, its energies (null when not given, `reason` says why), the
// configuration average and the energy expression.
void term(JsonWriter& json, const WaveFunction& wf, const TermEnergies& t) {
  json.key("term");
  json.beginObject();
  unitsMember(json, {{"total_energy", units::kHartree},
                     {"kinetic_energy", units::kHartree},
                     {"potential_energy", units::kHartree},
                     {"virial_ratio", units::kNone},
                     {"average_energy", units::kHartree},
                     {"coefficients", units::kNone}});
  json.key("symbol");
  if (t.symbol.empty()) {
    json.null();
  } else {
    json.string(t.symbol);
  }
  json.key("S");
  // Taken from the multiplicity 2S + 1: Nspin 4 gives 1.5 and Nspin 1 gives 0.
  json.number(0.5 * static_cast<double>(t.Nspin - 1));
  json.key("L");
  json.integer(t.L);
  json.key("occurrences");
  json.integer(t.occurrences);
  optionalNumber(json, "total_energy", t.total);
  optionalNumber(json, "kinetic_energy", t.kinetic);
  optionalNumber(json, "potential_energy", t.potential);
  optionalNumber(json, "virial_ratio", t.virial);
  json.key("average_energy");
  json.number(t.average);
  json.key("coefficients");
  json.beginArray();
  for (const TermCoefficient& c : t.coefficients) {
    json.beginObject(false);
    json.key("kind");
    // A single character has no null after it, so the view gets its length explicitly.
    json.string(std::string_view(&c.kind, 1));
    json.key("k");
    json.integer(c.k);
    json.key("orbitals");

    // The coefficients number orbitals from 1, so 1 here means wf.tables[0].
    const std::string a = orbitalColumnLabel(wf, c.a - 1), b = orbitalColumnLabel(wf, c.b - 1);
    const std::array<std::string_view, 2> pair = {a, b};
    json.strings(pair);
    json.key("fraction");
    json.string(c.fraction);
    json.key("value");
    json.number(c.value);
    json.endObject();
  }
  json.endArray();
  json.key("reason");
  if (t.reason.empty()) {
    json.null();
  } else {
    json.string(t.reason);
  }
  json.endObject();
}

}  // namespace

// One source for the version text, used by the JSON and the HDF5 writers alike.
std::string_view toolVersion() { return STOTAB_VERSION; }

// Leaves the document object and the entries array open, so the text is complete JSON only after
// finish.
PropsJsonWriter::PropsJsonWriter(BufferedText& out, std::string_view library) : json_(out) {
  json_.beginObject();
  json_.key("schema_version");
  json_.integer(kPropsSchemaVersion);
  json_.key("tool");
  json_.beginObject(false);
  json_.key("name");
  json_.string("stotab");
  json_.key("version");
  json_.string(toolVersion());
  json_.endObject();
  json_.key("library");
  // The file's name only: a site published from a build folder shows none of its paths.
  json_.string(std::filesystem::path(library).filename().string());
  json_.key("entries");
  json_.beginArray();
}

void PropsJsonWriter::entry(const PropsEntry& entry, const PropsContent& content) {
  beginEntry(entry, content);
  for (const GridSection& section : gridSections(*entry.properties, content, entry.grids))
    gridSection(entry, section);
  endEntry();
}

// Leaves two objects open, the entry and its properties. Orbitals, report and term are written
// whatever content says; here it decides only the moments, and the grid sections are added after
// them.
void PropsJsonWriter::beginEntry(const PropsEntry& entry, const PropsContent& content) {
  const WaveFunction& wf = *entry.wf;
  std::int64_t electrons = 0;
  for (int i = 0; i < orbitalCount(wf); ++i) electrons += wf.tables[i].occupation;
  JsonWriter& json = json_;
  json.beginObject();
  json.key("entry");
  json.integer(entry.number);
  json.key("line");
  json.integer(entry.line);
  json.key("header");
  json.beginObject(false);
  json.key("nei");
  json.integer(entry.header.nei);
  json.key("Nspin");
  json.integer(entry.header.Nspin);
  json.key("Ltot");
  json.integer(entry.header.Ltot);
  json.key("zz");
  json.number(entry.header.zz);
  json.key("key");
  json.integer(entry.header.key);
  json.endObject();
  json.key("selection");
  json.beginObject(false);
  json.key("nei");
  json.integer(entry.selection.nei);
  json.key("zz");
  json.number(entry.selection.zz);
  json.key("key");
  json.integer(entry.selection.key);
  json.endObject();
  json.key("Z");
  json.integer(wf.Z);
  json.key("charge");
  json.integer(static_cast<std::int64_t>(wf.Z) - wf.nei);
  json.key("ion");
  json.string(ionLabel(wf));
  json.key("configuration");
  json.string(configurationText(wf));
  json.key("electrons");
  json.integer(electrons);
  unitsMember(json,
              {{"energy", units::kHartree}, {"C", units::kNone}, {"alpha", units::kInverseBohr}});
  basis(json, wf, *entry.properties);
  json.key("report");
  if (entry.evaluation != nullptr) {
    report(json, wf, *entry.evaluation);
  } else {
    // The key has already been written and needs a value: null, with the explanation in a member
    // of its own.
    json.null();
    json.key("report_error");
    json.string(entry.evaluationProblem);
  }
  if (entry.term != nullptr) {
    term(json, wf, *entry.term);
  } else {
    term(json, wf, computeTermEnergies(wf));
  }
  json.key("properties");
  json.beginObject();
  if (content.has(PropsSection::kMoments)) moments(json, wf, *entry.properties);
}

// Goes over the columns twice, first for the units and then for the values. It needs totals before
// per-orbital columns, since a total met after the orbitals object is open would land inside it.
void PropsJsonWriter::gridSection(const PropsEntry& entry, const GridSection& section) {
  JsonWriter& json = json_;
  json.key(kPropsSectionNames[static_cast<std::size_t>(section.section)]);
  json.beginObject();
  gridDescription(json, section);
  beyondEnd(json, section);
  json.key("units");
  json.beginObject(false);
  json.key(section.variable);
  json.string(section.unit);
  std::string_view last;
  for (const GridColumn& column : section.columns) {
    // Columns of one quantity are expected side by side, so comparing with the last name gives it
    // one unit entry: R, R, R' writes R and R'.
    if (column.name == last) continue;
    last = column.name;
    json.key(column.name);
    json.string(column.unit);
  }
  json.endObject();
  json.key(section.variable);
  json.numbers(section.points);
  bool perOrbital = false;
  // The first pass left the last column's name here. Without the reset, a section with one
  // per-orbital quantity would match it at once and never open that quantity's object.
  last = {};
  for (const GridColumn& column : section.columns) {
    if (column.orbital < 0) {
      json.key(column.name);
      json.numbers(column.values);
      continue;
    }
    if (!perOrbital) {
      perOrbital = true;
      json.key("orbitals");
      json.beginObject();
    }
    if (column.name != last) {
      // An empty last means no quantity is open yet, so there is nothing to close before the
      // first.
      if (!last.empty()) json.endObject();
      last = column.name;
      json.key(column.name);
      json.beginObject();
    }
    json.key(orbitalColumnLabel(*entry.wf, column.orbital));
    json.numbers(column.values);
  }
  // Closes the innermost first: the last quantity, then orbitals, then the section. With totals
  // only, the first two were never opened.
  if (!last.empty()) json.endObject();
  if (perOrbital) json.endObject();
  json.endObject();
}

void PropsJsonWriter::endEntry() {
  json_.endObject();  // properties
  json_.endObject();
}

// Closes the entries array and then the document, the reverse of the constructor; the last entry
// must have been ended.
void PropsJsonWriter::finish() {
  json_.endArray();
  json_.endObject();
}

std::string propsJsonDocument(std::string_view library, const PropsEntry& entry,
                              const PropsContent& content) {
  StringSink sink;
  {
    BufferedText text(sink);
    PropsJsonWriter json(text, library);
    json.entry(entry, content);
    json.finish();
    text.append('\n');
    // Flushed before the block ends, so that the sink has all the text when take is called.
    text.flush();
  }
  return sink.take();
}

}  // namespace stotab
