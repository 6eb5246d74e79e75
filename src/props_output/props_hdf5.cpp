/*
 * Writes entries one at a time into an HDF5 file, as nested groups of attributes and datasets. The
 * helpers turn HDF5's negative return values into exceptions and close temporary identifiers by
 * scope, while the writer holds two long-lived ones, the file and the current entry's group. An
 * entry goes through beginEntry, its gridSection calls and endEntry, which entry runs in that
 * order; close then ends the file. Orbital labels must be unique, because HDF5 refuses a second
 * link of the same name in a group.
 */
#include "props_output/props_hdf5.h"

#include <hdf5.h>

#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "model/labels.h"
#include "model/orbital_pairs.h"
#include "props_output/props_json.h"
#include "props_output/units.h"

namespace stotab {

// The writer's header stores identifiers as std::int64_t, which keeps hdf5.h out of it; this stops
// the build if hid_t is another type.
static_assert(std::is_same_v<hid_t, std::int64_t>, "hid_t is a 64-bit identifier");

namespace {

using units::bohrPower;

// The library's own error printing is off; each failure becomes an Hdf5Error.
void quiet() { H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr); }

// Passes a good identifier through, so a create call can be wrapped where its result is used. HDF5
// reports failure with a negative value, and what completes the message, as in "cannot create the
// group basis".
hid_t check(hid_t id, const std::string& what) {
  if (id < 0) throw Hdf5Error("cannot " + what);
  return id;
}

void check(herr_t status, const std::string& what) {
  if (status < 0) throw Hdf5Error("cannot " + what);
}

// An identifier closed by its own function when it goes out of scope.
class Handle {
 public:
  // The close function must fit the kind of identifier, such as H5Gclose for a group, since HDF5
  // has a separate one for each kind.
  Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  ~Handle() {
    // The result of closing is dropped because a destructor must not throw; a negative id is one
    // that was moved away.
    if (id_ >= 0) close_(id_);
  }
  // The source gives up its identifier, so that it is closed once, by the new owner.
  Handle(Handle&& other) noexcept : id_(other.id_), close_(other.close_) { other.id_ = -1; }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&&) = delete;
  operator hid_t() const { return id_; }  // NOLINT(google-explicit-constructor)

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

Handle group(hid_t parent, std::string_view name) {
  const std::string text(name);
  return {check(H5Gcreate2(parent, text.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                "create the group " + text),
          H5Gclose};
}

Handle space(std::size_t count) {
  const hsize_t dims[1] = {count};
  return {check(H5Screate_simple(1, dims, nullptr), "create a dataspace"), H5Sclose};
}

Handle scalarSpace() { return {check(H5Screate(H5S_SCALAR), "create a dataspace"), H5Sclose}; }

Handle stringType() {
  // H5T_C_S1 is a predefined type that cannot be changed, so size and character set are set on a
  // copy. Variable length makes each element a pointer to a null-terminated string, which is why
  // the callers pass char pointers.
  Handle type(check(H5Tcopy(H5T_C_S1), "copy the string type"), H5Tclose);
  check(H5Tset_size(type, H5T_VARIABLE), "size the string type");
  check(H5Tset_cset(type, H5T_CSET_UTF8), "set the string type's character set");
  return type;
}

// The other attribute helpers end here. A temporary type or dataspace Handle passed by a caller
// lives until this call returns, so it is still open during the write. HDF5 refuses a name the
// object already has.
void attribute(hid_t object, std::string_view name, hid_t type, hid_t dataspace,
               const void* values) {
  const std::string text(name);
  Handle a(check(H5Acreate2(object, text.c_str(), type, dataspace, H5P_DEFAULT, H5P_DEFAULT),
                 "create the attribute " + text),
           H5Aclose);
  check(H5Awrite(a, type, values), "write the attribute " + text);
}

void attribute(hid_t object, std::string_view name, double value) {
  attribute(object, name, H5T_NATIVE_DOUBLE, scalarSpace(), &value);
}

void integerAttribute(hid_t object, std::string_view name, std::int64_t value) {
  attribute(object, name, H5T_NATIVE_INT64, scalarSpace(), &value);
}

void attribute(hid_t object, std::string_view name, std::string_view value) {
  const std::string text(value);
  const char* pointer = text.c_str();
  attribute(object, name, stringType(), scalarSpace(), &pointer);
}

void attribute(hid_t object, std::string_view name, double value, std::string_view unit) {
  attribute(object, name, value);
  // An attribute cannot carry attributes of its own, so the unit goes into a neighbour: energy
  // gets energy_unit.
  attribute(object, std::string(name) + "_unit", unit);
}

void attribute(hid_t object, std::string_view name, std::span<const double> values) {
  attribute(object, name, H5T_NATIVE_DOUBLE, space(values.size()), values.data());
}

void attribute(hid_t object, std::string_view name, const std::vector<std::int64_t>& values) {
  attribute(object, name, H5T_NATIVE_INT64, space(values.size()), values.data());
}

void attribute(hid_t object, std::string_view name, std::span<const std::string_view> values) {
  // The strings are complete before any pointer is taken and stay untouched until the write, as
  // the pointers lead into them.
  std::vector<std::string> texts(values.begin(), values.end());
  std::vector<const char*> pointers;
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  attribute(object, name, stringType(), space(pointers.size()), pointers.data());
}

void dataset(hid_t parent, std::string_view name, hid_t type, std::size_t count, const void* values,
             std::string_view unit) {
  const std::string text(name);
  Handle d(check(H5Dcreate2(parent, text.c_str(), type, space(count), H5P_DEFAULT, H5P_DEFAULT,
                            H5P_DEFAULT),
                 "create the dataset " + text),
           H5Dclose);
  // With no values the dataset is still created, with length 0, and only the write is left out.
  if (count > 0) {
    check(H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values), "write the dataset " + text);
  }
  // An empty unit writes no unit attribute; the moments use this and give their units in r_units
  // and p_units on the group.
  if (!unit.empty()) attribute(d, "unit", unit);
}

void dataset(hid_t parent, std::string_view name, std::span<const double> values,
             std::string_view unit) {
  dataset(parent, name, H5T_NATIVE_DOUBLE, values.size(), values.data(), unit);
}

// Orbital i of properties must belong to table i of wf, since the core flag is looked up by the
// same index. The term arrays run in parallel: element t of each describes term t.
void basis(hid_t entry, const WaveFunction& wf, const Properties& properties) {
  const Handle basis = group(entry, "basis");
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    const Handle orbital = group(basis, orbitalColumnLabel(wf, i));
    integerAttribute(orbital, "nl", table.nl);
    integerAttribute(orbital, "n", principalOf(table.nl));
    integerAttribute(orbital, "l", angularOf(table.nl));
    integerAttribute(orbital, "occupation", table.occupation);
    attribute(orbital, "energy", table.energy, units::kHartree);
    integerAttribute(orbital, "core",
                     properties.orbitals[static_cast<std::size_t>(i)].core ? 1 : 0);
    std::vector<std::int64_t> nl, n;
    std::vector<double> C, alpha;
    for (int t = 0; t < termCount(table); ++t) {
      nl.push_back(table.terms[t].nl);
      n.push_back(principalOf(table.terms[t].nl));
      C.push_back(table.terms[t].C);
      alpha.push_back(table.terms[t].alpha);
    }
    attribute(orbital, "term_nl", nl);
    attribute(orbital, "term_n", n);
    attribute(orbital, "C", std::span<const double>(C));
    // The array overloads write no unit, so it is added by hand.
    attribute(orbital, "C_unit", units::kNone);
    attribute(orbital, "alpha", std::span<const double>(alpha));
    attribute(orbital, "alpha_unit", units::kInverseBohr);
  }
}

void report(hid_t entry, const PropsEntry& props) {
  const Handle report = group(entry, "report");
  // Without an evaluation the group holds only the reason, and a reader can tell the two cases
  // apart by report_error.
  if (props.evaluation == nullptr) {
    attribute(report, "report_error", std::string_view(props.evaluationProblem));
    return;
  }
  const WaveFunction& wf = *props.wf;
  const EnergySummary& e = props.evaluation->energy;
  attribute(report, "total_energy", e.totalEnergy, units::kHartree);
  attribute(report, "kinetic_energy", e.kineticEnergy, units::kHartree);
  attribute(report, "potential_energy", e.potentialEnergy, units::kHartree);
  attribute(report, "virial_ratio", e.virialRatio, units::kNone);
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const RadialMoments& m = props.evaluation->moments[i];
    const Handle orbital = group(report, orbitalColumnLabel(wf, i));
    attribute(orbital, "norm", m.norm, units::kNone);
    attribute(orbital, "mean_inv_r2", m.meanInvR2, bohrPower(-2));
    attribute(orbital, "mean_inv_r", m.meanInvR, bohrPower(-1));
    attribute(orbital, "mean_r", m.meanR, units::kBohr);
    attribute(orbital, "mean_r2", m.meanR2, bohrPower(2));
    attribute(orbital, "kinetic", m.kinetic, units::kHartree);
    attribute(orbital, "nuclear_attraction", m.nuclearAttraction, units::kHartree);
  }
}

// Serves the totals and each orbital. A missing cusp ratio leaves the attribute out, so readers
// must test for it.
void momentValues(hid_t object, const RExpectations& r, const PExpectations& p, double rho0,
                  const std::optional<double>& cusp) {
  dataset(object, "r", r, "");
  dataset(object, "p", p, "");
  attribute(object, "density_at_nucleus", rho0, bohrPower(-3));
  if (cusp) attribute(object, "cusp_ratio", *cusp, units::kNone);
}

void moments(hid_t entry, const WaveFunction& wf, const Properties& properties) {
  const Handle moments = group(entry, "moments");
  std::vector<std::int64_t> rPowers, pPowers;
  std::vector<std::string_view> rUnits, pUnits;
  // Powers, units and values run in parallel from the lowest power up: with a lowest r power of
  // -2, element 0 is <r^-2> in bohr^-2 and element 4 is <r^2> in bohr^2.
  for (int k = kMinRPower; k <= kMaxRPower; ++k) {
    rPowers.push_back(k);
    rUnits.push_back(bohrPower(k));
  }
  for (int k = kMinPPower; k <= kMaxPPower; ++k) {
    pPowers.push_back(k);
    // Momentum is an inverse length in atomic units, hence the changed sign: <p^2> is in bohr^-2
    // and <p^-1> in bohr.
    pUnits.push_back(bohrPower(-k));
  }
  dataset(moments, "r_powers", H5T_NATIVE_INT64, rPowers.size(), rPowers.data(), "");
  dataset(moments, "p_powers", H5T_NATIVE_INT64, pPowers.size(), pPowers.data(), "");
  attribute(moments, "r_units", std::span<const std::string_view>(rUnits));
  attribute(moments, "p_units", std::span<const std::string_view>(pUnits));
  momentValues(moments, properties.meanRPower, properties.meanPPower, properties.densityAtNucleus,
               properties.cuspRatio);
  for (std::size_t i = 0; i < properties.orbitals.size(); ++i) {
    const OrbitalProperties& o = properties.orbitals[i];
    const Handle orbital = group(moments, orbitalColumnLabel(wf, static_cast<int>(i)));
    momentValues(orbital, o.meanRPower, o.meanPPower, o.densityAtNucleus, o.cuspRatio);
  }
}

void optionalAttribute(hid_t object, std::string_view name, const std::optional<double>& value,
                       std::string_view unit) {
  if (value) attribute(object, name, *value, unit);
}

// The entry's own term: attributes symbol, S, L, occurrences, the energies
// where given (reason where not), average_energy, and the energy expression
// as attributes of equal length: kind, k, orbital_a, orbital_b, fraction, value.
void term(hid_t entry, const WaveFunction& wf, const TermEnergies& t) {
  const Handle term = group(entry, "term");
  attribute(term, "symbol", std::string_view(t.symbol));
  // Nspin is the multiplicity 2S + 1, so 3 gives S = 1 and 2 gives S = 0.5.
  attribute(term, "S", 0.5 * static_cast<double>(t.Nspin - 1));
  integerAttribute(term, "L", t.L);
  integerAttribute(term, "occurrences", t.occurrences);
  optionalAttribute(term, "total_energy", t.total, units::kHartree);
  optionalAttribute(term, "kinetic_energy", t.kinetic, units::kHartree);
  optionalAttribute(term, "potential_energy", t.potential, units::kHartree);
  optionalAttribute(term, "virial_ratio", t.virial, units::kNone);
  attribute(term, "average_energy", t.average, units::kHartree);
  if (!t.reason.empty()) attribute(term, "reason", std::string_view(t.reason));
  std::vector<std::string> kinds, a, b;
  std::vector<std::string_view> kindViews, aViews, bViews, fractions;
  std::vector<std::int64_t> k;
  std::vector<double> values;
  for (const TermCoefficient& c : t.coefficients) {
    kinds.emplace_back(1, c.kind);
    // Orbitals count from 1 in the coefficients and from 0 in wf.tables.
    a.push_back(orbitalColumnLabel(wf, c.a - 1));
    b.push_back(orbitalColumnLabel(wf, c.b - 1));
    k.push_back(c.k);
    values.push_back(c.value);
  }
  // The views are taken in a second pass because a growing vector moves its strings, and a view of
  // a short string moved that way would point to freed memory. The fractions can be viewed
  // directly, as t outlives the writes.
  for (std::size_t i = 0; i < t.coefficients.size(); ++i) {
    kindViews.push_back(kinds[i]);
    aViews.push_back(a[i]);
    bViews.push_back(b[i]);
    fractions.push_back(t.coefficients[i].fraction);
  }
  attribute(term, "kind", std::span<const std::string_view>(kindViews));
  attribute(term, "k", k);
  attribute(term, "orbital_a", std::span<const std::string_view>(aViews));
  attribute(term, "orbital_b", std::span<const std::string_view>(bViews));
  attribute(term, "fraction", std::span<const std::string_view>(fractions));
  attribute(term, "value", std::span<const double>(values));
}

}  // namespace

PropsHdf5Writer::PropsHdf5Writer(const std::filesystem::path& path, std::string_view library) {
  quiet();
  // The caller holds the file open and locked while it is written: HDF5's own
  // lock on it would fail, and is not needed.
  const Handle access(check(H5Pcreate(H5P_FILE_ACCESS), "make the file's access list"), H5Pclose);
  check(H5Pset_file_locking(access, false, true), "turn off HDF5's file locks");
  file_ = check(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access),
                "create " + path.string());
  integerAttribute(file_, "schema_version", kPropsSchemaVersion);
  attribute(file_, "tool", std::string_view("stotab"));
  attribute(file_, "tool_version", toolVersion());
  attribute(file_, "library", std::string_view(std::filesystem::path(library).filename().string()));
}

PropsHdf5Writer::~PropsHdf5Writer() {
  // The group goes first, because HDF5 keeps a file open while an object in it is open. Errors are
  // dropped here, so a caller that must know whether the file was written has to call close.
  if (group_ >= 0) H5Gclose(group_);
  if (file_ >= 0) H5Fclose(file_);
}

void PropsHdf5Writer::entry(const PropsEntry& entry, const PropsContent& content) {
  beginEntry(entry, content);
  for (const GridSection& section : gridSections(*entry.properties, content, entry.grids))
    gridSection(entry, section);
  endEntry();
}

// Leaves group_ open for gridSection and endEntry, so one entry must be ended before the next
// begins. Basis, report and term are written whatever content says; here it decides the moments
// only.
void PropsHdf5Writer::beginEntry(const PropsEntry& entry, const PropsContent& content) {
  const WaveFunction& wf = *entry.wf;
  // An unnamed entry is named by its number, such as entry7. Names must differ within a file, or
  // creating the group throws.
  const std::string name = entry.name.empty() ? "entry" + std::to_string(entry.number) : entry.name;
  group_ = check(H5Gcreate2(file_, name.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                 "create the group " + name);
  std::int64_t electrons = 0;
  for (int i = 0; i < orbitalCount(wf); ++i) electrons += wf.tables[i].occupation;
  integerAttribute(group_, "entry", entry.number);
  integerAttribute(group_, "line", entry.line);
  integerAttribute(group_, "nei", entry.header.nei);
  attribute(group_, "zz", entry.header.zz);
  integerAttribute(group_, "key", entry.header.key);
  integerAttribute(group_, "Nspin", entry.header.Nspin);
  integerAttribute(group_, "Ltot", entry.header.Ltot);
  integerAttribute(group_, "selection_nei", entry.selection.nei);
  attribute(group_, "selection_zz", entry.selection.zz);
  integerAttribute(group_, "selection_key", entry.selection.key);
  integerAttribute(group_, "Z", wf.Z);
  integerAttribute(group_, "charge", static_cast<std::int64_t>(wf.Z) - wf.nei);
  attribute(group_, "ion", std::string_view(ionLabel(wf)));
  attribute(group_, "configuration", std::string_view(configurationText(wf)));
  integerAttribute(group_, "electrons", electrons);
  basis(group_, wf, *entry.properties);
  report(group_, entry);
  if (entry.term != nullptr) {
    term(group_, wf, *entry.term);
  } else {
    // The temporary result lives until term returns, which covers the views term makes into it.
    term(group_, wf, computeTermEnergies(wf));
  }
  if (content.has(PropsSection::kMoments)) moments(group_, wf, *entry.properties);
}

// Needs the group opened by beginEntry. Totals become datasets directly in the section's group,
// while per-orbital columns go deeper, by quantity and then label.
void PropsHdf5Writer::gridSection(const PropsEntry& entry, const GridSection& section) {
  const Handle grid = group(group_, kPropsSectionNames[static_cast<std::size_t>(section.section)]);
  attribute(grid, "variable", section.variable);
  attribute(grid, "unit", section.unit);
  attribute(grid, "description", section.description);
  attribute(grid, "from", section.range.from);
  attribute(grid, "to", section.range.to);
  integerAttribute(grid, "points", static_cast<std::int64_t>(section.points.size()));
  attribute(grid, "spacing",
            std::string_view(section.range.logarithmic ? "logarithmic" : "linear"));
  if (section.beyond) {
    attribute(grid, "beyond_end_at", section.beyond->at);
    attribute(grid, "beyond_end_fraction", section.beyond->fraction);
  }
  dataset(grid, section.variable, section.points, section.unit);
  // Both stay empty until a per-orbital column turns up, so a section of totals gets no orbitals
  // group. Being declared last, quantity closes first.
  std::optional<Handle> orbitals, quantity;
  std::string_view last;
  for (const GridColumn& column : section.columns) {
    if (column.orbital < 0) {
      dataset(grid, column.name, column.values, column.unit);
      continue;
    }
    if (!orbitals) orbitals.emplace(group(grid, "orbitals"));
    // A new name starts a new group, so the columns of one quantity must stand together: R, R, R'
    // makes two groups, but R, R', R would try to create R twice and throw.
    if (column.name != last) {
      last = column.name;
      quantity.reset();
      quantity.emplace(group(*orbitals, column.name));
      attribute(*quantity, "unit", column.unit);
    }
    dataset(*quantity, orbitalColumnLabel(*entry.wf, column.orbital), column.values, column.unit);
  }
}

void PropsHdf5Writer::endEntry() {
  // The member is cleared before the check, so that if closing fails and throws, the destructor
  // does not close the same identifier again.
  const hid_t group = group_;
  group_ = -1;
  check(H5Gclose(group), "close an entry's group");
}

// Call it after endEntry, with no entry's group open. Unlike the destructor it reports a failed
// close, which is where buffered data that cannot be written may show up.
void PropsHdf5Writer::close() {
  const hid_t file = file_;
  file_ = -1;
  check(H5Fclose(file), "write and close the file");
}

}  // namespace stotab
