#pragma once
// The properties on grids as named columns, the one list that the JSON, the
// CSV, the tables and the check for non-finite values all read: per section
// asked for, its grid and its columns, totals first, then one column per
// orbital of each per-orbital quantity.
//
//   section     grid   columns
//   density     r      rho rho_prime rho_second laplacian tau radial_distribution rho_core
//   rho_valence orbitals    r      R dR d2R (per orbital) momentum    p      n, chi (per orbital)
//   compton     p      J, J (per orbital), at q = p
//   formfactor  s / q  f0 f0_core f0_valence, f (per orbital)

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
};

struct GridSection {
  PropsSection section;       // on the grid gridOf(section)
  std::string_view variable;  // "r", "p", "s" (1/angstrom) or "q" (1/bohr)
  std::span<const double> points;
  std::vector<GridColumn> columns;
};

// The grid sections of `content`, in the order of kPropsSectionNames.
std::vector<GridSection> gridSections(const Properties& properties, const PropsContent& content);

// "rho", or "R_2s" for a per-orbital column: the CSV's and the table's heading.
std::string columnHeading(const WaveFunction& wf, const GridColumn& column);

}  // namespace stotab
