#pragma once
// The terms of the energy expression's electron repulsion, in the order of its
// formulas: for orbital i, j = 0 to i, k = 0 to l_i + l_j, and at each (j, k)
// the coefficient of F^k(i, j) before that of G^k(i, j). A term is needed when
// its coefficient's magnitude exceeds kCoefficientThreshold: only then is its
// integral evaluated and added. Orbital indices are 0-based.

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "model/wave_function.h"
#include "numerics/coefficients.h"

namespace stotab {

enum class RepulsionKind { Coulomb, Exchange };

struct RepulsionTerm {
  int i = 0;
  int j = 0;
  std::int32_t k = 0;
  RepulsionKind kind = RepulsionKind::Coulomb;
  double coefficient = 0.0;  // a^k(i, j) or b^k(i, j)
  bool needed = false;       // |coefficient| > kCoefficientThreshold
};

// Calls visit(term) for every term of orbital i's row whose kind is `kind`, or
// of both kinds when `kind` is empty, in the order above. `l` holds each
// orbital's l.
template <class Visit>
void forEachRepulsionTerm(const WaveFunction& wf, std::span<const std::int32_t> l, int i,
                          std::optional<RepulsionKind> kind, Visit&& visit) {
  const std::int32_t li = l[i];
  const std::int32_t qi = wf.tables[i].occupation;
  const auto term = [&](int j, std::int32_t k, RepulsionKind which, double coefficient) {
    visit(RepulsionTerm{i, j, k, which, coefficient, std::fabs(coefficient) > kCoefficientThreshold});
  };
  for (int j = 0; j <= i; ++j) {
    const std::int32_t lj = l[j];
    const std::int32_t qj = wf.tables[j].occupation;
    for (std::int32_t k = 0; k <= li + lj; ++k) {
      if (kind != RepulsionKind::Exchange) {
        term(j, k, RepulsionKind::Coulomb, coulombCoefficient(i, li, qi, k, j, lj, qj));
      }
      if (kind != RepulsionKind::Coulomb) {
        term(j, k, RepulsionKind::Exchange, exchangeCoefficient(i, li, qi, k, j, lj, qj));
      }
    }
  }
}

}  // namespace stotab
