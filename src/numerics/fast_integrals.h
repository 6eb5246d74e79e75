#pragma once
// The integral stage's fast route. Orbitals that share a basis share their pair
// densities, so each radial integral R^k of two densities is evaluated once per
// order, into a table, and reused by every orbital pair and by both kinds of
// sum that need it. Each sum still adds its contributions one by one in the
// order of the four-fold loop, so the results have the same bits as
// coulombSum and exchangeSum.
//
// Data that can report or stop (terms with n < 0, orders beyond a density)
// take the same tables: an entry, and the normalisation factor of a term with
// n < 0, keeps what its evaluation reported and its stop, and the sums pass
// them on where the four-fold loop reaches them.

#include <cstdint>
#include <span>

#include "model/wave_function.h"
#include "numerics/compute.h"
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
// of both orbitals has n >= 0 and every pair density has m >= k - 2.
bool isQuietJob(const WaveFunction& wf, const IntegralJob& job);

// Evaluates `quiet` (jobs that cannot report, in any order and on the threads
// of `compute`), then `loud` in the order given, into result.coulomb /
// result.exchange: the reports of the loud sums reach `diagnostics` in the
// order of the literal sums, and the first stop in that order is thrown.
void evaluateIntegralJobs(const WaveFunction& wf, std::span<const IntegralJob> quiet,
                          std::span<const IntegralJob> loud, Evaluation& result,
                          NumericsDiagnostics& diagnostics, const Compute& compute);

}  // namespace stotab
