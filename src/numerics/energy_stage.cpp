/*
 * Reduces the filled integral tables and radial moments to the energies. For each orbital it adds
 * the needed repulsion terms times their coefficients, then the kinetic and attraction moments
 * times the occupation, so moments, l and both tables must be ready beforehand.
 */
#include "numerics/orbital_terms.h"
#include "numerics/repulsion_terms.h"
#include "numerics/stages.h"

namespace stotab {

void runEnergyStage(const WaveFunction& wf, Evaluation& result) {
  double kinetic = 0.0;
  double attraction = 0.0;
  double repulsion = 0.0;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    // Orbital i's Coulomb terms, then its exchange terms; the coefficients are
    // computed again, not read back from the tables.
    for (const RepulsionKind kind : {RepulsionKind::Coulomb, RepulsionKind::Exchange}) {
      const IntegralTable& table =
          kind == RepulsionKind::Coulomb ? result.coulomb : result.exchange;
      forEachRepulsionTerm(wf, result.l, i, kind, [&](const RepulsionTerm& term) {
        if (term.needed) repulsion += table[term.k][term.i][term.j] * term.coefficient;
      });
    }
    const std::int32_t qi = wf.tables[i].occupation;
    kinetic += qi * result.moments[i].kinetic;
    attraction += qi * result.moments[i].nuclearAttraction;
  }
  EnergySummary& e = result.energy;
  e.potentialEnergy = repulsion + attraction;
  // The parentheses fix the rounding: repulsion and attraction are added first, as in
  // potentialEnergy, and kinetic comes last.
  e.totalEnergy = (repulsion + attraction) + kinetic;
  e.kineticEnergy = kinetic;
  e.virialRatio = e.potentialEnergy / e.kineticEnergy;
  e.repulsionEnergy = repulsion;
}

}  // namespace stotab
