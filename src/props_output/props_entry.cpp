/*
 * Maps section names to sections, turns a choice of sections into a property request on default or
 * given grids, and makes the orbital labels that stay unique within an entry.
 */
#include "props_output/props_entry.h"

#include <algorithm>

#include "model/labels.h"

namespace stotab {

PropsContent PropsContent::all() {
  PropsContent content;
  content.sections.fill(true);
  return content;
}

std::optional<PropsSection> propsSectionNamed(std::string_view name) {
  const auto found = std::find(kPropsSectionNames.begin(), kPropsSectionNames.end(), name);
  if (found == kPropsSectionNames.end()) return std::nullopt;
  // The position in the name list is the enumerator's value, so both lists must keep the same
  // order: "compton" is at 4, which is kCompton.
  return static_cast<PropsSection>(found - kPropsSectionNames.begin());
}

PropertyRequest propertyRequestFor(const PropsContent& content) {
  PropertyRequest request;
  request.expectations = content.has(PropsSection::kMoments);
  request.density = content.has(PropsSection::kDensity) || content.has(PropsSection::kOrbitals);
  // Each orbital's R, R', R'' on the r grid only where they are written:
  // otherwise the totals are made a run of points at a time (the same bits).
  request.orbitalGrids = content.has(PropsSection::kOrbitals);
  request.momentum = content.has(PropsSection::kMomentum);
  request.compton = content.has(PropsSection::kCompton);
  request.formFactor = content.has(PropsSection::kFormFactor);
  request.rGrid = makeGrid(kDefaultRadialGrid);
  request.pGrid = makeGrid(kDefaultMomentumGrid);
  request.sGrid = makeGrid(kDefaultScatteringGrid);
  return request;
}

// The s range keeps its default; only r and p are fitted to the entry.
PropsGrids entryDefaultGrids(const WaveFunction& wf) {
  PropsGrids grids;
  grids.r = defaultRadialGrid(wf);
  grids.p = defaultMomentumGrid(wf);
  return grids;
}

// Starts from the default request and replaces its three grids, so the choice of properties is
// made in one place.
PropertyRequest propertyRequestFor(const PropsContent& content, const PropsGrids& grids) {
  PropertyRequest request = propertyRequestFor(content);
  request.rGrid = makeGrid(grids.r);
  request.pGrid = makeGrid(grids.p);
  request.sGrid = makeGrid(grids.s);
  request.beyondGrids = true;
  return request;
}

std::string orbitalColumnLabel(const WaveFunction& wf, int orbital) {
  const std::string label = orbitalLabel(wf.tables[orbital].nl);
  // Only earlier orbitals are compared, so the first holder keeps the plain label: 1s, 2s, 2s
  // become 1s, 2s, 2s_3.
  for (int earlier = 0; earlier < orbital; ++earlier) {
    if (orbitalLabel(wf.tables[earlier].nl) == label)
      return label + "_" + std::to_string(orbital + 1);
  }
  return label;
}

}  // namespace stotab
