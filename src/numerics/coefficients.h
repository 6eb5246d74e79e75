#pragma once
// The angular coefficients of the energy expression: a^k(i, j) weights F^k(i, j)
// and b^k(i, j) weights G^k(i, j). Orbitals are told apart by their positions
// i and j (equal positions: the same orbital); l and q are each orbital's l and
// occupation. Closed shells and, for one open p or d shell, its lowest LS term.

#include <cstdint>

namespace stotab {

// Coefficients of at most this magnitude take no part in the energy.
inline constexpr double kCoefficientThreshold = static_cast<double>(0.00001f);

double coulombCoefficient(int i, std::int32_t li, std::int32_t qi, std::int32_t k, int j,
                          std::int32_t lj, std::int32_t qj);
double exchangeCoefficient(int i, std::int32_t li, std::int32_t qi, std::int32_t k, int j,
                           std::int32_t lj, std::int32_t qj);

}  // namespace stotab
