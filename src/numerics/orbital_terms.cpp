/*
 * Unpacks an orbital's terms into arrays, computing quiet factors once and loud ones at each
 * request.
 */
#include "numerics/orbital_terms.h"

#include "numerics/factorial_power.h"
#include "numerics/silent_diagnostics.h"

namespace stotab {

OrbitalTerms::OrbitalTerms(const WfTable& table) : count(termCount(table)) {
  SilentDiagnostics silent;
  for (int t = 0; t < count; ++t) {
    const StoTerm& term = table.terms[t];
    n[t] = principalOf(term.nl);
    l[t] = angularOf(term.nl);
    C[t] = term.C;
    alpha[t] = term.alpha;
    quiet[t] = normFactorIsQuiet(n[t]);
    // A loud term leaves N[t] at 0, so callers must take factors through norm.
    if (quiet[t]) N[t] = stoNormFactor(n[t], alpha[t], silent);
  }
}

double OrbitalTerms::norm(int t, NumericsDiagnostics& diagnostics) const {
  return quiet[t] ? N[t] : stoNormFactor(n[t], alpha[t], diagnostics);
}

}  // namespace stotab
