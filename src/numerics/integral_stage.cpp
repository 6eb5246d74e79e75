#include <vector>

#include "numerics/fast_integrals.h"
#include "numerics/orbital_terms.h"
#include "numerics/repulsion_terms.h"
#include "numerics/stages.h"

namespace stotab {

void runIntegralStage(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics,
                      const Compute& compute) {
  // The needed integrals in the order of the formulas; the entries of the
  // terms that are not needed are 0.
  std::vector<IntegralJob> quiet;
  std::vector<IntegralJob> loud;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    forEachRepulsionTerm(wf, result.l, i, std::nullopt, [&](const RepulsionTerm& term) {
      const bool exchange = term.kind == RepulsionKind::Exchange;
      if (term.needed) {
        const IntegralJob job{term.i, term.j, term.k, exchange};
        (isQuietJob(wf, job) ? quiet : loud).push_back(job);
      } else {
        (exchange ? result.exchange : result.coulomb)[term.k][term.i][term.j] = 0.0;
      }
    });
  }
  // Quiet integrals tell nothing, so their place in the sequence is free; the
  // others keep the order of the formulas and with it the order of their
  // reports and of a stop.
  evaluateIntegralJobs(wf, quiet, loud, result, diagnostics, compute);
}

}  // namespace stotab
