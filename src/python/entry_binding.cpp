// stotab.Entry: one wave function of a library, its orbitals and terms, the
// report's quantities, the moments, and every property on the caller's grids
// as numpy arrays. The computing runs without the GIL.

#include <pybind11/stl.h>

#include <cmath>
#include <stdexcept>

#include "commands/props_request.h"
#include "core/fatal.h"
#include "numerics/evaluation.h"
#include "parallel/work_pool.h"
#include "properties/properties.h"
#include "props_output/props_entry.h"
#include "python/library_binding.h"
#include "model/elements.h"
#include "model/labels.h"
#include "model/orbital_pairs.h"
#include "site/entry_outputs.h"
#include "terms/term_energy.h"

namespace stotab::python {

namespace {

// One term of an orbital, as a record of the structured array `terms`.
struct TermRecord {
  // bindEntry lists these fields again for numpy, so a field added here reaches Python only when
  // it is added there too.
  std::int32_t nl;
  std::int32_t n;
  std::int32_t l;
  double C;
  double alpha;
};

// Returns a reference, so nothing is copied; both e.entry and its wf must be set.
const WaveFunction& wfOf(const EntryHandle& e) { return *e.entry->wf; }

// One orbital of an entry.
struct OrbitalHandle {
  // A copy of the handle, not a reference to the Python Entry object, which may be collected while
  // the orbital is still in use.
  EntryHandle entry;
  int index = 0;  // from 0
  // The index is not checked here. The bindings of Orbitals make handles only with an index from 0
  // to the orbital count less one.
  const WfTable& table() const { return wfOf(entry).tables[static_cast<std::size_t>(index)]; }
};

// The orbitals of an entry: a sequence, and callable on an r grid.
struct OrbitalSet {
  EntryHandle entry;
};

// Copies the terms into a new array, so that a change made from Python does not reach the
// library's table. n and l are worked out from nl for each record, and a table without terms gives
// an array of length 0.
py::array termsArray(const WfTable& table) {
  const int count = termCount(table);
  py::array_t<TermRecord> terms(count);
  auto out = terms.mutable_unchecked<1>();
  for (int j = 0; j < count; ++j) {
    const StoTerm& term = table.terms[static_cast<std::size_t>(j)];
    out(j) = {term.nl, principalOf(term.nl), angularOf(term.nl), term.C, term.alpha};
  }
  return terms;
}

// The core orbitals `core` names: None for the default core, "none", a text
// "1s,2s" as the command takes it, or a sequence of labels and numbers from 1.
std::optional<std::vector<int>> coreOf(const WaveFunction& wf, const py::object& core) {
  // No value and an empty vector differ: the first leaves the choice to the default core, the
  // second, returned for "none", asks for no core orbitals.
  if (core.is_none()) return std::nullopt;
  std::string text;
  if (py::isinstance<py::str>(core)) {
    text = core.cast<std::string>();
  } else {
    // A sequence is first turned into the command's text, so that one parser serves both forms:
    // ["1s", 2] becomes "1s,2". An item that is neither a text nor an integer makes the cast
    // throw.
    for (const py::handle item : core) {
      if (!text.empty()) text += ",";
      text += py::isinstance<py::str>(item) ? item.cast<std::string>()
                                            : std::to_string(item.cast<long long>());
    }
    // An empty sequence means no core, the same as "none", and not the default core that None
    // stands for.
    if (text.empty()) text = "none";
  }
  std::string problem;
  const std::optional<CoreChoice> choice = parseCore(text, problem);
  if (!choice) throw py::value_error("core: " + problem);
  if (choice->none) return std::vector<int>{};
  // Parsing looks at the text alone, while resolving needs the entry's orbitals. A well-formed
  // choice can therefore still be refused for this wave function.
  std::optional<std::vector<int>> orbitals = resolveCore(wf, *choice, problem);
  if (!orbitals) throw py::value_error("core: " + problem);
  return orbitals;
}

// computeProperties of one part of the request, without the GIL.
Properties compute(const EntryHandle& e, PropertyRequest request, const std::optional<int>& jobs) {
  // From here to the return no Python object may be made or touched, which is why the callers fill
  // the request beforehand. The release is declared first and so destroyed last: the pool is gone
  // before the GIL is taken back, also when the computing throws.
  py::gil_scoped_release release;
  WorkPool pool(jobCount(jobs));
  return computeProperties(wfOf(e), request, &pool);
}

// The grid's points where numpy holds them: `grid` outlives the computing.
GridPoints gridView(const py::array_t<double, py::array::c_style>& grid) {
  // The span needs the points next to each other in memory, which the c_style flag of the
  // parameter ensures.
  return GridPoints::view(std::span(grid.data(), static_cast<std::size_t>(grid.size())));
}

// Switches the five parts off, so that each caller turns on just the one it returns. The other
// fields keep their defaults.
PropertyRequest nothing() {
  PropertyRequest request;
  request.expectations = false;
  request.density = false;
  request.momentum = false;
  request.compton = false;
  request.formFactor = false;
  return request;
}

// The per-orbital values of one quantity as a 2-D array (orbitals x points).
py::array_t<double> perOrbital(const Properties& props,
                               std::vector<double> OrbitalProperties::*values,
                               std::size_t points) {
  // The member pointer picks the quantity, so one loop serves R, chi, J and f. With 3 orbitals and
  // 100 points the shape is (3, 100).
  py::array_t<double> out({props.orbitals.size(), points});
  auto view = out.mutable_unchecked<2>();
  for (std::size_t i = 0; i < props.orbitals.size(); ++i) {
    // Rows are read without a range check, so the quantity must have been computed on the grid
    // that points was taken from; otherwise the vector would be too short.
    const std::vector<double>& row = props.orbitals[i].*values;
    for (std::size_t j = 0; j < points; ++j) view(i, j) = row[j];
  }
  return out;
}

py::dict density(const EntryHandle& e, const py::object& r, const py::object& core,
                 const std::optional<int>& jobs) {
  // The request only views these points, so grid must stay in scope until compute returns. The
  // same holds for the other functions that take a grid.
  const auto grid = gridArray(r, "r");
  PropertyRequest request = nothing();
  request.density = true;
  request.orbitalGrids = false;  // the totals only
  request.rGrid = gridView(grid);
  request.coreOrbitals = coreOf(wfOf(e), core);
  // The totals go straight into arrays of numpy's, not yet initialised: the
  // threads write each point once.
  constexpr const char* kNames[] = {"rho", "rho_prime", "rho_second", "laplacian", "tau",
                                    "radial_distribution", "rho_core", "rho_valence"};
  const auto points = static_cast<std::size_t>(grid.size());
  py::dict out;
  std::vector<std::span<double>> spans;
  for (const char* name : kNames) {
    // Making an array needs the GIL, so all of them exist before compute releases it. The
    // dictionary shares each array, which keeps the memory behind its span alive while the threads
    // write.
    py::array_t<double> values(static_cast<py::ssize_t>(points));
    spans.emplace_back(values.mutable_data(), points);
    out[name] = values;
  }
  // The spans are matched by position: spans[0] is "rho" and spans[7] is "rho_valence". A change
  // in the order of kNames must be made here and in DensityTargets as well.
  request.densityTargets =
      DensityTargets{spans[0], spans[1], spans[2], spans[3], spans[4], spans[5], spans[6], spans[7]};
  // The returned Properties are dropped, as the values wanted are already in the arrays.
  compute(e, std::move(request), jobs);
  return out;
}

// Uses the density part for its per-orbital vectors. Unlike density, it leaves orbitalGrids alone,
// because those vectors are what it returns.
py::dict orbitalValues(const EntryHandle& e, const py::object& r, const std::optional<int>& jobs) {
  const auto grid = gridArray(r, "r");
  PropertyRequest request = nothing();
  request.density = true;
  request.rGrid = gridView(grid);
  const Properties props = compute(e, std::move(request), jobs);
  const auto points = static_cast<std::size_t>(grid.size());
  py::dict out;
  out["R"] = perOrbital(props, &OrbitalProperties::radial, points);
  out["dR"] = perOrbital(props, &OrbitalProperties::radialDerivative, points);
  out["d2R"] = perOrbital(props, &OrbitalProperties::radialSecondDerivative, points);
  return out;
}

py::dict momentum(const EntryHandle& e, const py::object& p, const std::optional<int>& jobs) {
  const auto grid = gridArray(p, "p");
  PropertyRequest request = nothing();
  request.momentum = true;
  request.pGrid = gridView(grid);
  Properties props = compute(e, std::move(request), jobs);
  py::dict out;
  // The total's vector is moved into the array and not copied, which is why props is not const.
  // The orbitals' values lie in another member, so perOrbital can still read them afterwards.
  out["n"] = ownedArray(std::move(props.momentum.density));
  out["chi"] = perOrbital(props, &OrbitalProperties::momentum, static_cast<std::size_t>(grid.size()));
  return out;
}

py::dict compton(const EntryHandle& e, const py::object& q, const std::optional<int>& jobs) {
  const auto grid = gridArray(q, "q");
  PropertyRequest request = nothing();
  request.compton = true;
  // The request has no separate grid for q: the Compton part takes its points from pGrid, and its
  // total comes back in props.momentum.
  request.pGrid = gridView(grid);
  Properties props = compute(e, std::move(request), jobs);
  py::dict out;
  out["J"] = ownedArray(std::move(props.momentum.compton));
  out["J_orbitals"] =
      perOrbital(props, &OrbitalProperties::compton, static_cast<std::size_t>(grid.size()));
  return out;
}

py::dict formFactor(const EntryHandle& e, const py::object& s, const py::object& q,
                    const py::object& core, const std::optional<int>& jobs) {
  // The two sides are equal both when neither argument is given and when both are, so one test
  // refuses the two cases.
  if (s.is_none() == q.is_none()) throw py::value_error("form_factor takes either s= or q=");
  const bool byQ = !q.is_none();
  const auto grid = gridArray(byQ ? q : s, byQ ? "q" : "s");
  PropertyRequest request = nothing();
  request.formFactor = true;
  request.sGrid = gridView(grid);
  // Both variables travel in sGrid unconverted, and this field tells the computing which of them
  // the numbers are. Leaving it out for q would have them read under the default variable.
  request.scatteringVariable =
      byQ ? ScatteringVariable::kMomentumTransfer : ScatteringVariable::kSinThetaOverLambda;
  request.coreOrbitals = coreOf(wfOf(e), core);
  Properties props = compute(e, std::move(request), jobs);
  FormFactorProfile& f = props.formFactor;
  py::dict out;
  out["f0"] = ownedArray(std::move(f.total));
  out["f0_core"] = ownedArray(std::move(f.core));
  out["f0_valence"] = ownedArray(std::move(f.valence));
  out["f"] = perOrbital(props, &OrbitalProperties::formFactor, static_cast<std::size_t>(grid.size()));
  return out;
}

template <std::size_t N>
py::array_t<double> arrayOf(const std::array<double, N>& values) {
  // ownedArray takes a vector, so the fixed-size array is copied once; the result no longer
  // depends on the Properties it came from.
  return ownedArray(std::vector<double>(values.begin(), values.end()));
}

// The one function of this group that needs no grid: it asks for the expectation values alone, and
// the core choice is resolved before the computing starts.
py::dict moments(const EntryHandle& e, const py::object& core, const std::optional<int>& jobs) {
  PropertyRequest request = nothing();
  request.expectations = true;
  request.coreOrbitals = coreOf(wfOf(e), core);
  const Properties props = compute(e, std::move(request), jobs);
  py::list orbitals;
  for (const OrbitalProperties& orbital : props.orbitals) {
    py::dict values;
    values["r"] = arrayOf(orbital.meanRPower);
    values["p"] = arrayOf(orbital.meanPPower);
    values["density_at_nucleus"] = orbital.densityAtNucleus;
    // None marks an orbital without a ratio. The total's ratio below is a plain number and needs
    // no such case.
    values["cusp_ratio"] = orbital.cuspRatio ? py::object(py::float_(*orbital.cuspRatio)) : py::none();
    orbitals.append(values);
  }
  // The powers are returned next to the values, so that a caller need not know the limits. With k
  // = -2..6, r_powers has nine entries, and its index 3, counted from 0, is k = 1.
  std::vector<int> rPowers;
  for (int k = kMinRPower; k <= kMaxRPower; ++k) rPowers.push_back(k);
  std::vector<int> pPowers;
  for (int k = kMinPPower; k <= kMaxPPower; ++k) pPowers.push_back(k);
  py::dict total;
  total["r"] = arrayOf(props.meanRPower);
  total["p"] = arrayOf(props.meanPPower);
  total["density_at_nucleus"] = props.densityAtNucleus;
  total["cusp_ratio"] = props.cuspRatio;
  py::dict out;
  out["r_powers"] = rPowers;
  out["p_powers"] = pPowers;
  out["total"] = total;
  out["orbitals"] = orbitals;
  return out;
}

py::dict report(const EntryHandle& e, const std::optional<int>& jobs) {
  // Declared outside the try block because it is read after it. The GIL release lives inside the
  // block, so the GIL is held again both in the handler and where the dictionaries are built.
  std::unique_ptr<Evaluation> evaluation;
  try {
    py::gil_scoped_release release;
    WorkPool pool(jobCount(jobs));
    evaluation = evaluateEntry(wfOf(e), &pool);
  } catch (const FatalError& error) {
    // This call must leave by an exception, since evaluation is still null here and is
    // dereferenced below. Only a FatalError is reworded with the library's path and the header's
    // line; other exceptions pass through.
    raiseLibraryError(e.library->path, e.entry->headerLine,
                      "the report's quantities cannot be evaluated: " + error.cause());
  }
  const WaveFunction& wf = wfOf(e);
  const int count = orbitalCount(wf);
  py::list orbitals;
  for (int i = 0; i < count; ++i) {
    const RadialMoments& m = evaluation->moments[static_cast<std::size_t>(i)];
    py::dict values;
    values["norm"] = m.norm;
    values["mean_inv_r2"] = m.meanInvR2;
    values["mean_inv_r"] = m.meanInvR;
    values["mean_r"] = m.meanR;
    values["mean_r2"] = m.meanR2;
    values["kinetic"] = m.kinetic;
    values["nuclear_attraction"] = m.nuclearAttraction;
    orbitals.append(values);
  }
  py::list overlaps;
  forEachEqualLPair(wf, [&](int k, int i) {
    py::dict overlap;
    // The indices count from 0 in the overlap matrix and from 1 for Python: the pair 0, 2 is given
    // as (1, 3).
    overlap["orbitals"] = py::make_tuple(k + 1, i + 1);
    overlap["value"] = evaluation->overlap[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
    overlaps.append(overlap);
  });
  const EnergySummary& energy = evaluation->energy;
  py::dict out;
  out["orbitals"] = orbitals;
  out["total_energy"] = energy.totalEnergy;
  out["kinetic_energy"] = energy.kineticEnergy;
  out["potential_energy"] = energy.potentialEnergy;
  out["virial_ratio"] = energy.virialRatio;
  out["overlaps"] = overlaps;
  return out;
}

// Both branches are wrapped as py::object, since the conditional needs one common type for a float
// and None.
py::object optionalFloat(const std::optional<double>& value) {
  return value ? py::object(py::float_(*value)) : py::object(py::none());
}

py::dict term(const EntryHandle& e) {
  TermEnergies energies;
  {
    // The block ends the release before the first Python object is made below. The computing and
    // termCache() both run without the GIL, so neither may touch Python.
    py::gil_scoped_release release;
    energies = computeTermEnergies(wfOf(e), termCache());
  }
  py::list coefficients;
  for (const TermCoefficient& c : energies.coefficients) {
    py::dict item;
    item["kind"] = std::string(1, c.kind);
    item["k"] = c.k;
    // a and b already count from 1, so nothing is added, unlike the pairs in report.
    item["orbitals"] = py::make_tuple(c.a, c.b);
    item["fraction"] = c.fraction;
    item["value"] = c.value;
    coefficients.append(item);
  }
  py::dict out;
  out["symbol"] = energies.symbol;
  // Nspin is 2S + 1, so 3 gives S = 1.0 and 2 gives 0.5. Dividing by 2.0 and not by 2 keeps the
  // half.
  out["S"] = (energies.Nspin - 1) / 2.0;
  out["L"] = energies.L;
  out["occurrences"] = energies.occurrences;
  out["total_energy"] = optionalFloat(energies.total);
  out["kinetic_energy"] = optionalFloat(energies.kinetic);
  out["potential_energy"] = optionalFloat(energies.potential);
  out["virial_ratio"] = optionalFloat(energies.virial);
  out["average_energy"] = energies.average;
  out["coefficients"] = coefficients;
  // Python sees None, not an empty text, when there is nothing to explain.
  out["reason"] = energies.reason.empty() ? py::object(py::none()) : py::object(py::str(energies.reason));
  return out;
}

}  // namespace

// Turns the caller's values into a contiguous 1-D array of doubles or throws a ValueError that
// names the argument. Input that already has this form is used without a copy. Neither the order
// of the points nor duplicates are checked.
py::array_t<double, py::array::c_style> gridArray(const py::object& values, const char* name) {
  // Numbers only: numpy would also read texts such as "0.5" as numbers.
  const py::array raw = py::array::ensure(values);
  // raw is empty when numpy cannot make an array of the values. The '?' is none of the accepted
  // kinds, so that case ends in the same error as a wrong type.
  const char kind = raw ? raw.dtype().kind() : '?';
  // The kinds are signed, unsigned and floating point. Booleans, complex numbers, texts and
  // general objects are refused, while an empty list becomes a floating array of length 0 and
  // passes.
  if (kind != 'i' && kind != 'u' && kind != 'f') {
    throw py::value_error(std::string(name) + " must be a 1-D array of real numbers");
  }
  // forcecast lets integers and other floating widths be converted to double. It would force other
  // types too, so the test of the kind has to come first.
  const auto grid = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(raw);
  if (!grid) throw py::value_error(std::string(name) + " must be a 1-D array of real numbers");
  // A bare number has 0 dimensions and is refused, so a single point is passed as a list such as
  // [0.5].
  if (grid.ndim() != 1) {
    throw py::value_error(std::string(name) + " must be 1-D, not of " +
                          std::to_string(grid.ndim()) + " dimensions");
  }
  const double* data = grid.data();
  for (py::ssize_t i = 0; i < grid.size(); ++i) {
    // The finite test is needed for nan, for which the comparison with 0 is false. Zero is
    // allowed, also as -0.0. The index in the message counts from 0, as Python does.
    if (!std::isfinite(data[i]) || data[i] < 0.0) {
      throw py::value_error(std::string(name) + "[" + std::to_string(i) +
                            "] is not a finite value >= 0: " + std::to_string(data[i]));
    }
  }
  return grid;
}

// Hands a vector's memory to numpy without copying the numbers. The vector moves to the heap and
// the capsule deletes it when the last array that uses it is gone.
py::array_t<double> ownedArray(std::vector<double>&& values) {
  auto* owned = new std::vector<double>(std::move(values));
  py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<double>*>(p); });
  // Passing owner as the base is what makes the array refer to this memory; without a base
  // pybind11 would make a copy. The stride is the size of one double, as the values lie side by
  // side.
  return py::array_t<double>({owned->size()}, {sizeof(double)}, owned->data(), owner);
}

void bindEntry(py::module_& module) {
  // Has to run before termsArray makes its first array, because numpy learns the record's layout
  // here.
  PYBIND11_NUMPY_DTYPE(TermRecord, nl, n, l, C, alpha);

  // No constructor is bound for this class or the two below, so Python code gets an Orbital only
  // through Orbitals, which sees to the index.
  py::class_<OrbitalHandle>(module, "Orbital", "One orbital of an entry.")
      .def_property_readonly("label",
                             [](const OrbitalHandle& o) {
                               return orbitalColumnLabel(wfOf(o.entry), o.index);
                             })
      .def_property_readonly("nl", [](const OrbitalHandle& o) { return o.table().nl; })
      .def_property_readonly("n", [](const OrbitalHandle& o) { return principalOf(o.table().nl); })
      .def_property_readonly("l", [](const OrbitalHandle& o) { return angularOf(o.table().nl); })
      .def_property_readonly("occupation", [](const OrbitalHandle& o) { return o.table().occupation; })
      .def_property_readonly("energy", [](const OrbitalHandle& o) { return o.table().energy; },
                             "orbital energy, hartree")
      .def_property_readonly("terms", [](const OrbitalHandle& o) { return termsArray(o.table()); },
                             "the terms as read: a structured array of nl, n, l, C, alpha")
      .def("__repr__", [](const OrbitalHandle& o) {
        return "<Orbital " + orbitalColumnLabel(wfOf(o.entry), o.index) + " occupation " +
               std::to_string(o.table().occupation) + ", " +
               std::to_string(termCount(o.table())) + " terms>";
      });

  py::class_<OrbitalSet>(module, "Orbitals",
                         "The orbitals of an entry, in library order; called on an r grid, "
                         "their radial functions R, R' and R'' (2-D: orbitals x points).")
      .def("__len__", [](const OrbitalSet& s) { return orbitalCount(wfOf(s.entry)); })
      .def("__getitem__",
           [](const OrbitalSet& s, int index) {
             const int count = orbitalCount(wfOf(s.entry));
             // A negative index counts from the end, as in a Python list: with 5 orbitals, -1
             // becomes 4, while -6 becomes -1 and is refused by the next test.
             if (index < 0) index += count;
             if (index < 0 || index >= count) throw py::index_error("orbital index out of range");
             return OrbitalHandle{s.entry, index};
           })
      .def("__iter__",
           [](const OrbitalSet& s) {
             // The handles are put in a list first and the iterator keeps that list. It therefore
             // does not depend on the OrbitalSet, which is often a temporary, as the orbitals
             // property makes a new one at each access.
             py::list orbitals;
             for (int i = 0; i < orbitalCount(wfOf(s.entry)); ++i) {
               orbitals.append(OrbitalHandle{s.entry, i});
             }
             return py::iter(orbitals);
           })
      .def("__call__",
           [](const OrbitalSet& s, const py::object& r, const std::optional<int>& jobs) {
             // There is no core argument, since the radial functions returned are not split into
             // core and valence.
             return orbitalValues(s.entry, r, jobs);
           },
           py::arg("r"), py::arg("jobs") = std::nullopt);

  // The header's fields are given as read, while Z, the label, the charge and the configuration
  // come from the wave function. The methods that take jobs pass a missing value on to jobCount.
  // form_factor takes its arguments by keyword only, so that a caller has to say whether the
  // numbers are s or q.
  py::class_<EntryHandle>(module, "Entry", "One wave function of a library.")
      .def_property_readonly("nei", [](const EntryHandle& e) { return e.entry->header.nei; })
      .def_property_readonly("zz", [](const EntryHandle& e) { return e.entry->header.zz; })
      .def_property_readonly("key", [](const EntryHandle& e) { return e.entry->header.key; })
      .def_property_readonly("Nspin", [](const EntryHandle& e) { return e.entry->header.Nspin; })
      .def_property_readonly("Ltot", [](const EntryHandle& e) { return e.entry->header.Ltot; })
      .def_property_readonly("Z", [](const EntryHandle& e) { return wfOf(e).Z; },
                             "the integer nuclear charge the run derives from zz")
      .def_property_readonly("label", [](const EntryHandle& e) { return ionLabel(wfOf(e)); })
      .def_property_readonly("symbol", [](const EntryHandle& e) { return elementLabel(wfOf(e).Z); })
      .def_property_readonly("name",
                             [](const EntryHandle& e) { return std::string(elementName(wfOf(e).Z)); },
                             "the element's name (\"Iron\"); empty for a Z without an element")
      .def_property_readonly("charge", [](const EntryHandle& e) { return wfOf(e).Z - wfOf(e).nei; })
      .def_property_readonly("configuration",
                             [](const EntryHandle& e) { return configurationText(wfOf(e)); })
      .def_property_readonly("line", [](const EntryHandle& e) { return e.entry->headerLine; },
                             "the library line of the header's first value")
      .def_property_readonly("number", [](const EntryHandle& e) { return e.number; },
                             "the entry's place in the library, from 1")
      .def_property_readonly("orbitals", [](const EntryHandle& e) { return OrbitalSet{e}; })
      .def("report", &report, py::arg("jobs") = std::nullopt,
           "The report's quantities: each orbital's norm, moments, kinetic and nuclear-attraction "
           "energy, the total, kinetic and potential energy, the virial ratio and the overlaps of "
           "orbitals of equal l.")
      .def("term", &term,
           "The exact energy of the entry's LS term (Nspin, Ltot) in its configuration: symbol, "
           "S, L, occurrences, total, kinetic and potential energy, virial ratio, the "
           "configuration-average energy, the coefficients of the energy expression (kind h, F "
           "or G, k, orbitals from 1, the exact fraction and its value), and the reason when the "
           "term has no energy of its own (the energies are then None).")
      .def("moments", &moments, py::arg("core") = py::none(), py::arg("jobs") = std::nullopt,
           "<r^k> (k = -2..6) and <p^k> (k = -2..4) in total and per orbital, rho(0), cusp ratios.")
      .def("density", &density, py::arg("r"), py::arg("core") = py::none(),
           py::arg("jobs") = std::nullopt,
           "rho and its derivatives, the Laplacian, tau, 4 pi r^2 rho, core and valence rho on r "
           "(bohr).")
      .def("momentum", &momentum, py::arg("p"), py::arg("jobs") = std::nullopt,
           "n(p) and each orbital's chi(p) on p (1/bohr).")
      .def("compton", &compton, py::arg("q"), py::arg("jobs") = std::nullopt,
           "The Compton profile J(q) and each orbital's J_i(q) on q (atomic units).")
      .def("form_factor", &formFactor, py::kw_only(), py::arg("s") = py::none(),
           py::arg("q") = py::none(), py::arg("core") = py::none(), py::arg("jobs") = std::nullopt,
           "f0 in total, of the core and of the valence, and each orbital's f, on s = "
           "sin(theta)/lambda (1/angstrom) or on q = 4 pi s (1/bohr).")
      .def("__repr__", [](const EntryHandle& e) {
        // Shows the same fields as the title line of the text output, but without the entry's
        // number and configuration.
        return "<stotab.Entry " + ionLabel(wfOf(e)) + " nei " + std::to_string(e.entry->header.nei) +
               " zz " + realText(e.entry->header.zz) + " key " +
               std::to_string(e.entry->header.key) + " (line " +
               std::to_string(e.entry->headerLine) + ")>";
      });
}

}  // namespace stotab::python
