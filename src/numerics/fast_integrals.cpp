#include "numerics/fast_integrals.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "numerics/factorial_power.h"
#include "numerics/integral_engine.h"
#include "numerics/orbital_terms.h"

namespace stotab {

namespace {

// The smallest n among the terms of a table (a large value if it has none).
std::int32_t smallestN(const WfTable& table) {
  std::int32_t smallest = std::numeric_limits<std::int32_t>::max() / 4;
  for (int t = 0; t < termCount(table); ++t) smallest = std::min(smallest, principalOf(table.terms[t].nl));
  return smallest;
}

}  // namespace

bool isQuietJob(const WaveFunction& wf, const IntegralJob& job) {
  const std::int32_t smallestI = smallestN(wf.tables[job.i]);
  const std::int32_t smallestJ = smallestN(wf.tables[job.j]);
  if (!normFactorIsQuiet(smallestI) || !normFactorIsQuiet(smallestJ)) return false;
  const std::int64_t ni = smallestI;
  const std::int64_t nj = smallestJ;
  // The smallest m of a density is the sum of the two smallest n, less 2.
  if (job.exchange) return job.k <= ni + nj;
  return job.k <= 2 * ni && job.k <= 2 * nj;
}

void evaluateIntegralJobs(const WaveFunction& wf, std::span<const IntegralJob> quiet,
                          std::span<const IntegralJob> loud, Evaluation& result,
                          NumericsDiagnostics& diagnostics, const Compute& compute) {
  if (quiet.empty() && loud.empty()) return;
  // The engine keeps its work arrays in itself: on the heap, not the stack.
  auto engine = std::make_unique<fast_integrals::IntegralEngine>(wf, result, diagnostics, compute);
  engine->runAnyOrder(quiet);
  engine->runInOrder(loud);
}

}  // namespace stotab
