/*
 * Computes the overlap integrals of orbital pairs i < j with equal l, summing over the terms of
 * both. It reads result.l, which runMomentsStage must have filled.
 */
#include "numerics/factorial_power.h"
#include "numerics/orbital_terms.h"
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
      // Taken again for every a, so a loud factor of orbital j reports once per term of orbital i.
      const double Nb = tj.norm(b, diagnostics);
      const std::int32_t order = wrapAdd(tj.n[b], ti.n[a]);
      const double factorial = fn(order, diagnostics);
      const double power = powInt(tj.alpha[b] + ti.alpha[a], wrapAdd(order, 1));
      sum += factorial * (ti.C[a] * tj.C[b]) * Nb * Na / power;
    }
  }
  return sum;
}

void runOverlapStage(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics) {
  const int orbitals = orbitalCount(wf);
  for (int i = 0; i < orbitals; ++i) {
    for (int j = i; j < orbitals; ++j) {
      // The diagonal and pairs of different l stay 0; entries with j < i are not written.
      result.overlap[i][j] = 0.0;
      if (j != i && result.l[j] == result.l[i]) {
        result.overlap[i][j] = orbitalOverlap(wf, i, j, diagnostics);
      }
    }
  }
}

}  // namespace stotab
