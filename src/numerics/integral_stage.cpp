#include <cmath>
#include <vector>

#include "numerics/coefficients.h"
#include "numerics/fast_integrals.h"
#include "numerics/orbital_terms.h"
#include "numerics/stages.h"

namespace stotab {

void runIntegralStage(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics,
                      const Compute& compute) {
  // The needed integrals in the order of the formulas: i, then j <= i, then k,
  // F before G. Entries whose coefficient is below the threshold are 0.
  std::vector<IntegralJob> quiet;
  std::vector<IntegralJob> loud;
  const int orbitals = orbitalCount(wf);
  for (int i = 0; i < orbitals; ++i) {
    const std::int32_t li = result.l[i];
    const std::int32_t qi = wf.tables[i].occupation;
    for (int j = 0; j <= i; ++j) {
      const std::int32_t lj = result.l[j];
      const std::int32_t qj = wf.tables[j].occupation;
      for (std::int32_t k = 0; k <= li + lj; ++k) {
        const IntegralJob coulomb{i, j, k, false};
        if (std::fabs(coulombCoefficient(i, li, qi, k, j, lj, qj)) > kCoefficientThreshold) {
          (isQuietJob(wf, coulomb) ? quiet : loud).push_back(coulomb);
        } else {
          result.coulomb[k][i][j] = 0.0;
        }
        const IntegralJob exchange{i, j, k, true};
        if (std::fabs(exchangeCoefficient(i, li, qi, k, j, lj, qj)) > kCoefficientThreshold) {
          (isQuietJob(wf, exchange) ? quiet : loud).push_back(exchange);
        } else {
          result.exchange[k][i][j] = 0.0;
        }
      }
    }
  }
  // Quiet integrals tell nothing, so their place in the sequence is free; the
  // others keep the order of the formulas and with it the order of their
  // reports and of a stop.
  evaluateIntegralJobs(wf, quiet, loud, result, diagnostics, compute);
}

}  // namespace stotab
