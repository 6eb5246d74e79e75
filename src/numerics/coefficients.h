#pragma once
// The angular coefficients of the energy expression: a^k(i, j) weights F^k(i, j)
// and b^k(i, j) weights G^k(i, j). Orbitals are told apart by their positions
// i and j (equal positions: the same orbital); l and q are each orbital's l and
// occupation. Closed shells and, for one open p or d shell, its lowest LS term.

#include <cstdint>

namespace stotab {

// Coefficients of at most this magnitude take no part in the energy.
inline constexpr double kCoefficientThreshold = static_cast<double>(0.00001f);

// The largest occupation whose pairs within the shell a^0 counts as q(q - 1)/2;
// a shell of more electrons gets q*q.
inline constexpr std::int32_t kLargestPairCountedShell = 10;

// The largest l whose shells have multipole and exchange coefficients; shells
// of higher l take part through F^0 alone.
inline constexpr std::int32_t kLargestCoupledL = 2;

// Whether a shell (ls, qs) and a shell of orbital momentum ld meet in the
// term of highest multiplicity rather than in the configuration average: one
// s electron with a d shell, its spin parallel to as many d spins as it can.
constexpr bool couplesInParallel(std::int32_t ls, std::int32_t qs, std::int32_t ld) {
  return ls == 0 && qs == 1 && ld == 2;
}

double coulombCoefficient(int i, std::int32_t li, std::int32_t qi, std::int32_t k, int j,
                          std::int32_t lj, std::int32_t qj);
double exchangeCoefficient(int i, std::int32_t li, std::int32_t qi, std::int32_t k, int j,
                           std::int32_t lj, std::int32_t qj);

}  // namespace stotab
