#include <vector>

#include "numerics/factorial_power.h"
#include "numerics/orbital_terms.h"
#include "numerics/silent_diagnostics.h"
#include "numerics/stages.h"
#include "numerics/wrap_int.h"

namespace stotab {

double orbitalOverlap(const WaveFunction& wf, int i, int j, NumericsDiagnostics& diagnostics) {
  const OrbitalTerms ti(wf.tables[i]);
  const OrbitalTerms tj(wf.tables[j]);
  double sum = 0.0;
  for (int a = 0; a < ti.count; ++a) {
    const double Na = ti.norm(a, diagnostics);
    for (int b = 0; b < tj.count; ++b) {
      const double Nb = tj.norm(b, diagnostics);
      const std::int32_t order = wrapAdd(tj.n[b], ti.n[a]);
      const double factorial = fn(order, diagnostics);
      const double power = powInt(tj.alpha[b] + ti.alpha[a], wrapAdd(order, 1));
      sum += factorial * (ti.C[a] * tj.C[b]) * Nb * Na / power;
    }
  }
  return sum;
}

void runOverlapStage(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics,
                     const Compute& compute) {
  const int orbitals = orbitalCount(wf);
  struct Pair {
    int i, j;
  };
  std::vector<Pair> pairs;
  bool quiet = true;
  std::int64_t steps = 0;
  for (int i = 0; i < orbitals; ++i) {
    for (int j = i; j < orbitals; ++j) {
      result.overlap[i][j] = 0.0;
      if (j != i && result.l[j] == result.l[i]) {
        pairs.push_back({i, j});
        steps += std::int64_t{termCount(wf.tables[i])} * termCount(wf.tables[j]);
      }
    }
    // Terms with n >= 0 give factorials of n_a + n_b >= 0 and powers above 0.
    quiet = quiet && normFactorIsQuiet(smallestPrincipal(wf.tables[i]));
  }
  auto overlap = [&](std::size_t p, NumericsDiagnostics& d) {
    result.overlap[pairs[p].i][pairs[p].j] = orbitalOverlap(wf, pairs[p].i, pairs[p].j, d);
  };
  if (quiet) {
    SilentDiagnostics silent;
    compute.forWork(steps).forEach(pairs.size(), [&](std::size_t p) { overlap(p, silent); });
  } else {
    for (std::size_t p = 0; p < pairs.size(); ++p) overlap(p, diagnostics);
  }
}

}  // namespace stotab
