/*
 * Turns the computed properties into a list of grid sections, each pairing one grid with named
 * columns and their units. Each section asked for is built in its own block, totals first and then
 * the per-orbital columns through addPerOrbital. A last pass over the finished list uses gridOf to
 * attach the share of electrons beyond the grid. The per-orbital columns are views into
 * `properties`, not copies, so it must outlive the sections.
 */
#include "props_output/grid_sections.h"

#include <algorithm>
#include <cmath>

#include "props_output/units.h"

namespace stotab {

namespace {

using units::bohrPower;

// `values` is a pointer to a member, so one loop serves every per-orbital quantity. The column
// keeps the 0-based index i, from which columnHeading later makes the orbital's label.
void addPerOrbital(GridSection& section, const Properties& properties, std::string_view name,
                   std::vector<double> OrbitalProperties::*values, std::string_view unit) {
  for (std::size_t i = 0; i < properties.orbitals.size(); ++i) {
    section.columns.push_back({name, static_cast<int>(i), properties.orbitals[i].*values, unit});
  }
}

constexpr std::string_view kDistance = "distance from the nucleus";
constexpr std::string_view kMomentum = "electron momentum";

}  // namespace

// A section without a case here counts as having no grid, and the last loop of gridSections then
// gives it no `beyond`.
std::optional<GridKind> gridOf(PropsSection section) {
  switch (section) {
    case PropsSection::kDensity:
    case PropsSection::kOrbitals: return GridKind::kR;
    case PropsSection::kMomentum:
    case PropsSection::kCompton: return GridKind::kP;
    case PropsSection::kFormFactor: return GridKind::kS;
    default: return std::nullopt;
  }
}

std::vector<GridSection> gridSections(const Properties& properties, const PropsContent& content,
                                      const PropsGrids& grids) {
  std::vector<GridSection> sections;
  const DensityProfile& d = properties.density;
  if (content.has(PropsSection::kDensity)) {
    // The -1 marks a total. Each derivative with respect to r adds one factor bohr^-1 to the unit:
    // rho has bohr^-3, rho_prime bohr^-4 and rho_second bohr^-5.
    sections.push_back({PropsSection::kDensity,
                        "r",
                        units::kBohr,
                        kDistance,
                        properties.r,
                        grids.r,
                        {{"rho", -1, d.density, bohrPower(-3)},
                         {"rho_prime", -1, d.densityDerivative, bohrPower(-4)},
                         {"rho_second", -1, d.densitySecondDerivative, bohrPower(-5)},
                         {"laplacian", -1, d.laplacian, bohrPower(-5)},
                         {"tau", -1, d.kineticEnergyDensity, "hartree bohr^-3"},
                         {"radial_distribution", -1, d.radialDistribution, bohrPower(-1)},
                         {"rho_core", -1, d.coreDensity, bohrPower(-3)},
                         {"rho_valence", -1, d.valenceDensity, bohrPower(-3)}},
                        {}});
  }
  if (content.has(PropsSection::kOrbitals)) {
    // The reference from emplace_back holds only until `sections` grows again, so the section's
    // columns must be complete before the next block adds its own.
    GridSection& section = sections.emplace_back(GridSection{
        PropsSection::kOrbitals, "r", units::kBohr, kDistance, properties.r, grids.r, {}, {}});
    addPerOrbital(section, properties, "R", &OrbitalProperties::radial, "bohr^(-3/2)");
    addPerOrbital(section, properties, "dR", &OrbitalProperties::radialDerivative, "bohr^(-5/2)");
    addPerOrbital(section, properties, "d2R", &OrbitalProperties::radialSecondDerivative,
                  "bohr^(-7/2)");
  }
  if (content.has(PropsSection::kMomentum)) {
    GridSection& section =
        sections.emplace_back(GridSection{PropsSection::kMomentum,
                                          "p",
                                          units::kInverseBohr,
                                          kMomentum,
                                          properties.p,
                                          grids.p,
                                          {{"n", -1, properties.momentum.density, bohrPower(3)}},
                                          {}});
    addPerOrbital(section, properties, "chi", &OrbitalProperties::momentum, "bohr^(3/2)");
  }
  if (content.has(PropsSection::kCompton)) {
    // The points and the range are those of the p grid under the name q. The total and the
    // orbitals' columns are both named "J"; the orbital index alone tells them apart, as "J" and
    // "J_2s" in the headings.
    GridSection& section = sections.emplace_back(
        GridSection{PropsSection::kCompton,
                    "q",
                    units::kInverseBohr,
                    "projection of the electron momentum on the scattering vector (the p grid)",
                    properties.p,
                    grids.p,
                    {{"J", -1, properties.momentum.compton, units::kBohr}},
                    {}});
    addPerOrbital(section, properties, "J", &OrbitalProperties::compton, units::kBohr);
  }
  if (content.has(PropsSection::kFormFactor)) {
    const FormFactorProfile& f = properties.formFactor;
    // The choice changes the name, unit and description of the variable only; the points are
    // passed on as they stand, with no conversion here, so they must already be in the chosen
    // variable.
    const bool q = properties.scatteringVariable == ScatteringVariable::kMomentumTransfer;
    GridSection& section = sections.emplace_back(
        GridSection{PropsSection::kFormFactor,
                    q ? "q" : "s",
                    q ? units::kInverseBohr : units::kInverseAngstrom,
                    q ? "momentum transfer 4 pi sin(theta)/lambda" : "sin(theta)/lambda",
                    properties.s,
                    grids.s,
                    {{"f0", -1, f.total, units::kNone},
                     {"f0_core", -1, f.core, units::kNone},
                     {"f0_valence", -1, f.valence, units::kNone}},
                    {}});
    addPerOrbital(section, properties, "f", &OrbitalProperties::formFactor, units::kNone);
  }
  for (GridSection& section : sections) {
    const std::optional<GridKind> grid = gridOf(section.section);
    // The s grid has no such share and takes the empty last branch. That branch is a temporary, so
    // the conditional yields a value rather than a reference into `properties`, and binding it to
    // `fraction` keeps it alive for the iteration.
    const std::optional<double>& fraction = grid == GridKind::kR   ? properties.fractionBeyondR
                                            : grid == GridKind::kP ? properties.fractionBeyondP
                                                                   : std::optional<double>();
    // Without points there is no outermost distance to state, so `beyond` stays empty even where a
    // fraction exists.
    if (!fraction || section.points.empty()) continue;
    double at = 0.0;
    // The largest magnitude counts, whatever the order or sign of the points: -3, 1, 2 give 3.
    for (double point : section.points) at = std::max(at, std::fabs(point));
    section.beyond = GridSection::Beyond{at, *fraction};
  }
  return sections;
}

std::string columnHeading(const WaveFunction& wf, const GridColumn& column) {
  std::string heading(column.name);
  // Orbital 0 is a real orbital, so the test must include zero.
  if (column.orbital >= 0) heading += "_" + orbitalColumnLabel(wf, column.orbital);
  return heading;
}

}  // namespace stotab
