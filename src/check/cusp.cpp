#include "check/cusp.h"

#include "numerics/factorial_power.h"
#include "numerics/silent_diagnostics.h"

namespace stotab {

std::optional<double> cuspRatio(const WfTable& table, std::int32_t Z) {
  // R(r) = sum of C N r^(n-1) e^(-alpha r): at r = 0 only the terms with n = 1
  // are left, and R'(0) takes -alpha C N from them and C N from those with n = 2.
  SilentDiagnostics quiet;
  bool nucleusTerm = false;
  double atNucleus = 0.0;
  double slope = 0.0;
  for (int j = 0; j < termCount(table); ++j) {
    const StoTerm& term = table.terms[j];
    const std::int32_t n = principalOf(term.nl);
    if (n != 1 && n != 2) continue;
    const double weight = term.C * stoNormFactor(n, term.alpha, quiet);
    if (n == 1) {
      nucleusTerm = true;
      atNucleus += weight;
      slope -= term.alpha * weight;
    } else {
      slope += weight;
    }
  }
  if (!nucleusTerm || Z == 0) return std::nullopt;
  return -slope / (static_cast<double>(Z) * atNucleus);
}

}  // namespace stotab
