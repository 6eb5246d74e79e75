/*
 * Counts the divisions the radial integrals of an entry need and times a single one; the product
 * of the two is the floor in seconds. radialDivisions first collects the distinct integral tables
 * in a set, then sums the cost of each over its pairs of densities. secondsPerDivision is
 * independent of the entry and picks the AVX2 or the portable loop at run time.
 */
#include "division_floor.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <tuple>
#include <vector>

#include "numerics/compute.h"
#include "numerics/evaluation.h"
#include "numerics/lanes.h"
#include "numerics/orbital_terms.h"
#include "numerics/repulsion_terms.h"

namespace stotab::bench {

namespace {

// m of every pair density of orbitals a and b: each unordered pair of terms
// when a == b, every pair otherwise.
std::vector<std::int32_t> densityMs(const WaveFunction& wf, int a, int b) {
  // Principal numbers 1 and 2 give m = 1. An orbital of 3 terms paired with itself gives 6 values,
  // not 9.
  std::vector<std::int32_t> m;
  const WfTable& ta = wf.tables[a];
  const WfTable& tb = wf.tables[b];
  for (int x = 0; x < termCount(ta); ++x) {
    for (int y = 0; y < termCount(tb); ++y) {
      if (a == b && y > x) break;
      m.push_back(principalOf(ta.terms[x].nl) + principalOf(tb.terms[y].nl) - 2);
    }
  }
  return m;
}

// Divisions of one pass over densities (m1, m2) at order k.
std::int64_t pairDivisions(std::int32_t k, std::int32_t m1, std::int32_t m2) {
  // For k = 0, m1 = 0 and m2 = 2 this is 2 + 4 + 2 = 8.
  return std::int64_t{m1} + k + 2 + m2 + k + 2 + 2;
}

std::int64_t tableDivisions(std::int32_t k, const std::vector<std::int32_t>& rows,
                            const std::vector<std::int32_t>& columns, bool square) {
  std::int64_t total = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A square table has the same list on both sides, so starting at the diagonal takes each
    // unordered pair once.
    for (std::size_t c = square ? r : 0; c < columns.size(); ++c) total += pairDivisions(k, rows[r], columns[c]);
  }
  return total;
}

// `rounds` divisions, kLanes at a time in four independent chains of
// quotients that do not feed the next division.
STOTAB_LANES_INLINE double divideBody(std::int64_t rounds) {
  Lanes numerator = {1.1, 1.2, 1.3, 1.4};
  const Lanes d0 = {1.5, 1.6, 1.7, 1.8};
  const Lanes d1 = {1.9, 2.0, 2.1, 2.2};
  const Lanes d2 = {2.3, 2.4, 2.5, 2.6};
  const Lanes d3 = {2.7, 2.8, 2.9, 3.0};
  Lanes s0 = splat(0.0), s1 = s0, s2 = s0, s3 = s0;
  for (std::int64_t i = 0; i < rounds; i += 4 * kLanes) {
    s0 = s0 + numerator / d0;
    s1 = s1 + numerator / d1;
    s2 = s2 + numerator / d2;
    s3 = s3 + numerator / d3;
    // A numerator that changes each round keeps the divisions from being moved out of the loop as
    // constants.
    numerator = numerator + splat(1.0);
  }
  const Lanes s = (s0 + s1) + (s2 + s3);
  return s[0] + s[1] + s[2] + s[3];
}

// The shared body is inlined into two separate functions, so each is compiled for its own
// instruction set.
[[gnu::noinline]] double dividePortable(std::int64_t rounds) { return divideBody(rounds); }
[[gnu::noinline]] STOTAB_AVX2 double divideAvx2(std::int64_t rounds) { return divideBody(rounds); }

}  // namespace

std::int64_t radialDivisions(const WaveFunction& wf) {
  const int orbitals = orbitalCount(wf);
  std::vector<std::int32_t> l(static_cast<std::size_t>(orbitals));
  // The last digit of nl is l: 32 gives 2.
  for (int o = 0; o < orbitals; ++o) l[o] = wf.tables[o].nl % 10;
  // A table: (k, first orbital pair, second orbital pair), each pair a <= b.
  std::set<std::tuple<std::int32_t, int, int, int, int>> tables;
  for (int i = 0; i < orbitals; ++i) {
    forEachRepulsionTerm(wf, l, i, std::nullopt, [&](const RepulsionTerm& term) {
      if (!term.needed) return;
      if (term.kind == RepulsionKind::Coulomb) {
        tables.insert({term.k, term.j, term.j, term.i, term.i});
      } else {
        // When j equals i this is the same key as the Coulomb one, so the set keeps a single table
        // for both.
        tables.insert({term.k, term.j, term.i, term.j, term.i});
      }
    });
  }
  std::int64_t total = 0;
  for (const auto& [k, a, b, c, d] : tables) {
    // Exchange tables are square by their key; Coulomb tables only when j equals i.
    total += tableDivisions(k, densityMs(wf, a, b), densityMs(wf, c, d), a == c && b == d);
  }
  return total;
}

double secondsPerDivision() {
  constexpr std::int64_t kRounds = std::int64_t{1} << 29;
  const bool avx2 = processorHasAvx2();
  double best = 1.0;
  // The volatile sum uses every result, so no timed call can be dropped.
  volatile double sink = 0.0;
  for (int run = 0; run < 5; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    sink = sink + (avx2 ? divideAvx2(kRounds) : dividePortable(kRounds));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Divided by single divisions, not by vector operations; the minimum discards runs slowed by
    // other work.
    best = std::min(best, seconds / static_cast<double>(kRounds));
  }
  return best;
}

}  // namespace stotab::bench
