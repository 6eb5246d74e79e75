#include "numerics/coefficients.h"
#include "numerics/orbital_terms.h"
#include "numerics/stages.h"

#include <cmath>

namespace stotab {

void runEnergyStage(const WaveFunction& wf, Evaluation& result) {
  const int orbitals = orbitalCount(wf);
  double kinetic = 0.0;
  double attraction = 0.0;
  double repulsion = 0.0;
  for (int i = 0; i < orbitals; ++i) {
    const std::int32_t li = result.l[i];
    const std::int32_t qi = wf.tables[i].occupation;
    // The coefficients are computed again, not read back from the tables.
    for (int j = 0; j <= i; ++j) {
      const std::int32_t lj = result.l[j];
      const std::int32_t qj = wf.tables[j].occupation;
      for (std::int32_t k = 0; k <= li + lj; ++k) {
        const double a = coulombCoefficient(i, li, qi, k, j, lj, qj);
        if (std::fabs(a) > kCoefficientThreshold) repulsion += result.coulomb[k][i][j] * a;
      }
    }
    for (int j = 0; j <= i; ++j) {
      const std::int32_t lj = result.l[j];
      const std::int32_t qj = wf.tables[j].occupation;
      for (std::int32_t k = 0; k <= li + lj; ++k) {
        const double b = exchangeCoefficient(i, li, qi, k, j, lj, qj);
        if (std::fabs(b) > kCoefficientThreshold) repulsion += result.exchange[k][i][j] * b;
      }
    }
    kinetic += qi * result.moments[i].kinetic;
    attraction += qi * result.moments[i].nuclearAttraction;
  }
  EnergySummary& e = result.energy;
  e.potentialEnergy = repulsion + attraction;
  e.totalEnergy = (repulsion + attraction) + kinetic;
  e.kineticEnergy = kinetic;
  e.virialRatio = e.potentialEnergy / e.kineticEnergy;
  e.repulsionEnergy = repulsion;
}

}  // namespace stotab
