#pragma once
// The properties on grids as named columns with their units, the one list
// that the JSON, the CSV, the tables, the HDF5 file and the check for
// non-finite values all read: per section asked for, its grid and its
// columns, totals first, then one column per orbital of each per-orbital
// quantity.
//
//   section     grid    columns
//   density     r       rho rho_prime rho_second laplacian tau radial_distribution
//                       rho_core rho_valence
//   orbitals    r       R dR d2R (per orbital)
//   momentum    p       n, chi (per orbital)
//   compton     q       J, J (per orbital), on the p grid (q = p)
//   formfactor  s / q   f0 f0_core f0_valence, f (per orbital)

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "props_output/props_entry.h"

namespace stotab {

enum class GridKind { kR, kP, kS };

// The grid of a section on one; none for moments, basis and report.
std::optional<GridKind> gridOf(PropsSection section);

struct GridColumn {
  std::string_view name;  // "rho", "R"
  int orbital = -1;       // 0-based for a per-orbital column, -1 for a total
  std::span<const double> values;
  std::string_view unit;  // "bohr^-3"
};

struct GridSection {
  PropsSection section;       // on the grid gridOf(section)
  std::string_view variable;  // "r", "p", "q" or "s"
  std::string_view unit;      // the variable's unit
  std::string_view description;  // what the variable is, in words
  std::span<const double> points;
  GridRange range;  // what the points were made from
  std::vector<GridColumn> columns;
  // The share of the electrons beyond the grid's largest |point| `at`, on
  // the r and p grids where the properties hold it.
  struct Beyond {
    double at = 0.0;
    double fraction = 0.0;
  };
  std::optional<Beyond> beyond;
};

// The grid sections of `content`, in the order of kPropsSectionNames.
std::vector<GridSection> gridSections(const Properties& properties, const PropsContent& content,
                                      const PropsGrids& grids = {});

// "rho", or "R_2s" for a per-orbital column: the CSV's and the table's heading.
std::string columnHeading(const WaveFunction& wf, const GridColumn& column);

}  // namespace stotab
