#include "props_output/grid_sections.h"

namespace stotab {

namespace {

void addPerOrbital(GridSection& section, const Properties& properties, std::string_view name,
                   std::vector<double> OrbitalProperties::*values) {
  for (std::size_t i = 0; i < properties.orbitals.size(); ++i) {
    section.columns.push_back({name, static_cast<int>(i), properties.orbitals[i].*values});
  }
}

}  // namespace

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

std::vector<GridSection> gridSections(const Properties& properties, const PropsContent& content) {
  std::vector<GridSection> sections;
  const DensityProfile& d = properties.density;
  if (content.has(PropsSection::kDensity)) {
    sections.push_back({PropsSection::kDensity,
                        "r",
                        properties.r,
                        {{"rho", -1, d.density},
                         {"rho_prime", -1, d.densityDerivative},
                         {"rho_second", -1, d.densitySecondDerivative},
                         {"laplacian", -1, d.laplacian},
                         {"tau", -1, d.kineticEnergyDensity},
                         {"radial_distribution", -1, d.radialDistribution},
                         {"rho_core", -1, d.coreDensity},
                         {"rho_valence", -1, d.valenceDensity}}});
  }
  if (content.has(PropsSection::kOrbitals)) {
    GridSection& section =
        sections.emplace_back(GridSection{PropsSection::kOrbitals, "r", properties.r, {}});
    addPerOrbital(section, properties, "R", &OrbitalProperties::radial);
    addPerOrbital(section, properties, "dR", &OrbitalProperties::radialDerivative);
    addPerOrbital(section, properties, "d2R", &OrbitalProperties::radialSecondDerivative);
  }
  if (content.has(PropsSection::kMomentum)) {
    GridSection& section = sections.emplace_back(GridSection{
        PropsSection::kMomentum, "p", properties.p, {{"n", -1, properties.momentum.density}}});
    addPerOrbital(section, properties, "chi", &OrbitalProperties::momentum);
  }
  if (content.has(PropsSection::kCompton)) {
    GridSection& section = sections.emplace_back(GridSection{
        PropsSection::kCompton, "p", properties.p, {{"J", -1, properties.momentum.compton}}});
    addPerOrbital(section, properties, "J", &OrbitalProperties::compton);
  }
  if (content.has(PropsSection::kFormFactor)) {
    const FormFactorProfile& f = properties.formFactor;
    const std::string_view variable =
        properties.scatteringVariable == ScatteringVariable::kMomentumTransfer ? "q" : "s";
    GridSection& section = sections.emplace_back(
        GridSection{PropsSection::kFormFactor,
                    variable,
                    properties.s,
                    {{"f0", -1, f.total}, {"f0_core", -1, f.core}, {"f0_valence", -1, f.valence}}});
    addPerOrbital(section, properties, "f", &OrbitalProperties::formFactor);
  }
  return sections;
}

std::string columnHeading(const WaveFunction& wf, const GridColumn& column) {
  std::string heading(column.name);
  if (column.orbital >= 0) heading += "_" + orbitalColumnLabel(wf, column.orbital);
  return heading;
}

}  // namespace stotab
