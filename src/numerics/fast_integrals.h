#pragma once
// The integral stage's route for integrals that cannot report or throw: orbitals
// that share a basis share their pair densities, so each radial integral R^k of
// two densities is evaluated once per order and reused by every orbital pair
// and by both kinds of sum that need it. Each sum still adds its contributions
// one by one in the order of the four-fold loop, so the results have the same
// bits as coulombSum and exchangeSum.

#include <cstddef>
#include <cstdint>
#include <span>

#include "library/wave_function.h"
#include "numerics/evaluation.h"

namespace stotab {

// One needed integral: F^k(i, j) or G^k(i, j), 0-based, j <= i.
struct IntegralJob {
  int i = 0;
  int j = 0;
  std::int32_t k = 0;
  bool exchange = false;
};

// Whether the four-fold sum of `job` can report or throw: never when every term
// of both orbitals has n >= 1 and every pair density has m >= k - 2.
bool isQuietJob(const WaveFunction& wf, const IntegralJob& job);

// Tables of R^k above this many entries are not kept: their integrals are
// evaluated where the sums need them.
inline constexpr std::size_t kMaxRadialTableEntries = std::size_t{1} << 21;

// Evaluates quiet jobs into result.coulomb / result.exchange.
void evaluateQuietJobs(const WaveFunction& wf, std::span<const IntegralJob> jobs, Evaluation& result,
                       std::size_t maxTableEntries = kMaxRadialTableEntries);

}  // namespace stotab
