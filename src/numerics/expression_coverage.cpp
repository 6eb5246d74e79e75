/*
 * Works out which LS state the energy expression describes for a wave function. One pass over the
 * orbitals sorts the valid shells into uncoupled, pair-squared and open ones and accumulates the
 * lowest term of the open shells; couplingOf then classifies these, and term() gives the state
 * only if nothing rules it out.
 */
#include "numerics/expression_coverage.h"

#include <algorithm>
#include <cstdlib>

#include "numerics/coefficients.h"

namespace stotab {

namespace {

OpenShellCoupling couplingOf(const std::vector<ExpressionShell>& open, std::int32_t& sameL) {
  if (open.size() <= 1) return OpenShellCoupling::Term;
  if (open.size() == 2) {
    const ExpressionShell& a = open[0];
    const ExpressionShell& b = open[1];
    // Asked both ways round because the shells come in orbital order and the test takes the
    // occupation of its first shell alone.
    if (couplesInParallel(a.l, a.q, b.l) || couplesInParallel(b.l, b.q, a.l)) {
      return OpenShellCoupling::Term;
    }
    if (a.l == 0 && b.l == 0) return OpenShellCoupling::SsAverage;
    if ((a.l == 0 && b.l == 1) || (a.l == 1 && b.l == 0)) return OpenShellCoupling::SpAverage;
  }
  for (std::size_t a = 0; a < open.size(); ++a) {
    for (std::size_t b = a + 1; b < open.size(); ++b) {
      if (open[a].l == open[b].l) {
        sameL = open[a].l;
        return OpenShellCoupling::SameLAverage;
      }
    }
  }
  return OpenShellCoupling::Average;
}

}  // namespace

LsTerm lowestTerm(std::int32_t l, std::int32_t q) {
  // Spin-up electrons fill m = l, l - 1, ..., -l first, then spin-down ones
  // in the same order; a full set of 2l + 1 adds nothing to L.
  const std::int32_t orbitals = 2 * l + 1;
  const std::int32_t up = std::min(q, orbitals);
  const std::int32_t down = q - up;
  const auto mSum = [l](std::int32_t count) {
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) sum += l - i;
    return sum;
  };
  // For l = 2, q = 7: up = 5 sums to 0, down = 2 to 2 + 1 = 3, giving Nspin 4 and Ltot 3.
  return {up - down + 1, std::abs(mSum(up) + mSum(down))};
}

std::optional<LsTerm> ExpressionCoverage::term() const {
  if (uncoupled || !squaredPairs.empty() || coupling != OpenShellCoupling::Term) {
    return std::nullopt;
  }
  return lowest;
}

ExpressionCoverage expressionCoverage(const WaveFunction& wf) {
  ExpressionCoverage coverage;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    const ExpressionShell shell{table.nl, angularOf(table.nl), table.occupation};
    const std::int32_t capacity = shellCapacity(shell.l);
    if (shell.q <= 0 || shell.l < 0 || shell.q > capacity) continue;
    // Must precede the full-shell skip below, since closed shells count here too.
    if (shell.l > kLargestCoupledL && !coverage.uncoupled) coverage.uncoupled = shell;
    if (shell.q > kLargestPairCountedShell) coverage.squaredPairs.push_back(shell);
    if (shell.q == capacity) continue;
    coverage.open.push_back(shell);
    const LsTerm own = lowestTerm(shell.l, shell.q);
    // Spins add, so multiplicities add less 1: 2 and 6 give 7.
    coverage.lowest = {coverage.lowest.Nspin + own.Nspin - 1, coverage.lowest.Ltot + own.Ltot};
  }
  coverage.coupling = couplingOf(coverage.open, coverage.sameL);
  return coverage;
}

}  // namespace stotab
