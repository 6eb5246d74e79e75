#pragma once
// What the property outputs are written from: one library entry, loaded,
// evaluated as the report evaluates it, with its properties, and which of
// the properties the output is to hold.
//
// The property names of a request (`stotab props --what`), each a section of
// the outputs:
//   moments     <r^k> (k = -2..6), <p^k> (k = -2..4), rho(0), cusp ratios
//   density     rho, rho', rho'', its Laplacian, tau, 4 pi r^2 rho, core and valence rho
//   orbitals    R, R', R'' of every orbital on the r grid
//   momentum    n(p) and every orbital's chi(p) on the p grid
//   compton     J(q) and every orbital's J_i(q) at q = p on the p grid
//   formfactor  f0 in total, of the core and of the valence, and every orbital's f
//   basis       the orbitals and their terms as read
//   report      the report's norms, moments, energies, virial ratio and overlaps

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/entry_match.h"
#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "properties/properties.h"
#include "terms/term_energy.h"

namespace stotab {

enum class PropsSection {
  kMoments,
  kDensity,
  kOrbitals,
  kMomentum,
  kCompton,
  kFormFactor,
  kBasis,
  kReport
};

inline constexpr std::array<std::string_view, 8> kPropsSectionNames = {
    "moments", "density", "orbitals", "momentum", "compton", "formfactor", "basis", "report"};

// The sections an output holds.
struct PropsContent {
  std::array<bool, kPropsSectionNames.size()> sections{};

  bool has(PropsSection section) const { return sections[static_cast<std::size_t>(section)]; }
  void add(PropsSection section) { sections[static_cast<std::size_t>(section)] = true; }
  static PropsContent all();
};

// The section of a name of kPropsSectionNames; none for another text.
std::optional<PropsSection> propsSectionNamed(std::string_view name);

// What `content` asks computeProperties for, on the default grids.
PropertyRequest propertyRequestFor(const PropsContent& content);

// The ranges the grids of an output were made from, which its grid
// descriptions give.
struct PropsGrids {
  GridRange r = kDefaultRadialGrid;
  GridRange p = kDefaultMomentumGrid;
  GridRange s = kDefaultScatteringGrid;
};

// An entry's own default grids: its r and p grids end where no more than
// kGridTailFraction of its electrons lie beyond.
PropsGrids entryDefaultGrids(const WaveFunction& wf);

// What `content` asks computeProperties for on `grids`, with the fractions of
// the electrons beyond the grids' ends.
PropertyRequest propertyRequestFor(const PropsContent& content, const PropsGrids& grids);

struct PropsEntry {
  std::int64_t number = 0;  // the entry's place in the library, from 1
  std::int64_t line = 0;    // the line of its header's first value
  EntryHeader header;       // as read
  AtomSelection selection;  // the selection it was loaded for
  const WaveFunction* wf = nullptr;
  // The report's evaluation; null when it stops (evaluationProblem says why).
  const Evaluation* evaluation = nullptr;
  std::string evaluationProblem;
  const Properties* properties = nullptr;
  // The entry's name on the site ("Ar-k2"); the HDF5 group's name.
  std::string name;
  PropsGrids grids;
  // The energies of the entry's own LS term; null: the writers compute them.
  const TermEnergies* term = nullptr;
};

// "1s", "2p", "4f": the orbital's n and shell letter; the same label as the
// configuration, made unique within the entry by "_N" (N the orbital's
// number from 1) where an earlier orbital has it.
std::string orbitalColumnLabel(const WaveFunction& wf, int orbital);

}  // namespace stotab
