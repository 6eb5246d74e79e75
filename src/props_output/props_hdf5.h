#pragma once
// The properties of entries as an HDF5 file (the HDF5 C library), for grids
// too large for text. Layout:
//
//   /                      attributes schema_version, tool, tool_version, library
//   /NAME                  one group per entry, named as on the site (Ar-k2);
//                          attributes entry, line, nei, zz, key, Nspin, Ltot, Z,
//                          charge, ion, configuration, electrons, selection
//   /NAME/basis/LABEL      attributes nl, n, l, occupation, energy, core and the
//                          terms: term_nl, term_n, C, alpha (arrays)
//   /NAME/report           attributes total_energy, kinetic_energy,
//                          potential_energy, virial_ratio (or report_error);
//   /NAME/report/LABEL     attributes norm, mean_inv_r2, ... of the orbital
//   /NAME/term             the entry's own LS term: attributes symbol, S, L,
//                          occurrences, total_energy, kinetic_energy,
//                          potential_energy, virial_ratio (where given; reason
//                          where not), average_energy, and the expression's
//                          kind, k, orbital_a, orbital_b, fraction, value
//   /NAME/moments          datasets r_powers, p_powers, r, p (totals); attributes
//                          density_at_nucleus, cusp_ratio; /NAME/moments/LABEL alike
//   /NAME/SECTION          density, orbitals, momentum, compton, formfactor:
//                          attributes of the grid (variable, unit, description,
//                          from, to, points, spacing); a dataset for the grid
//                          and for each total; per orbital
//                          /NAME/SECTION/orbitals/QUANTITY/LABEL
//
// Every dataset and every attribute that holds a quantity has a "unit"
// attribute beside it (an attribute X gets X_unit). Values are the doubles
// computed, NaN and infinities included. Written entry by entry: the memory
// is that of the entry being written.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "props_output/grid_sections.h"
#include "props_output/props_entry.h"

namespace stotab {

// The HDF5 library refused something; what() says what.
class Hdf5Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PropsHdf5Writer {
 public:
  // Writes the file at `path`, emptying it: a file the caller has just created
  // for it (exclusively, under a temporary name). Throws Hdf5Error.
  PropsHdf5Writer(const std::filesystem::path& path, std::string_view library);
  ~PropsHdf5Writer();
  PropsHdf5Writer(const PropsHdf5Writer&) = delete;
  PropsHdf5Writer& operator=(const PropsHdf5Writer&) = delete;

  void entry(const PropsEntry& entry, const PropsContent& content);

  void beginEntry(const PropsEntry& entry, const PropsContent& content);
  void gridSection(const PropsEntry& entry, const GridSection& section);
  void endEntry();

  // Writes everything out and closes the file. Throws Hdf5Error.
  void close();

 private:
  std::int64_t file_ = -1;
  std::int64_t group_ = -1;  // the entry's group while it is written
};

}  // namespace stotab
