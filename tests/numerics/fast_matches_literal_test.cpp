// The evaluation must give the bits of the literal evaluation, with the same
// reports of negative factorials and the same stop.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics_recorder.h"
#include "library_entries.h"
#include "literal_evaluation.h"
#include "numerics/evaluation.h"
#include "parallel/work_pool.h"
#include "sample_wave_functions.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

// Differences for the failure message: which field of the evaluation differs.
std::string firstDifference(const Evaluation& a, const Evaluation& b) {
  for (int i = 0; i < kMaxTables; ++i) {
    if (std::memcmp(&a.moments[i], &b.moments[i], sizeof(RadialMoments)) != 0) {
      return "moments of orbital " + std::to_string(i);
    }
  }
  if (a.l != b.l) return "l";
  for (int k = 0; k <= kMaxMultipole; ++k) {
    for (int i = 0; i < kMaxTables; ++i) {
      for (int j = 0; j < kMaxTables; ++j) {
        if (std::memcmp(&a.coulomb[k][i][j], &b.coulomb[k][i][j], sizeof(double)) != 0) {
          return "F^" + std::to_string(k) + "(" + std::to_string(i) + "," + std::to_string(j) + ")";
        }
        if (std::memcmp(&a.exchange[k][i][j], &b.exchange[k][i][j], sizeof(double)) != 0) {
          return "G^" + std::to_string(k) + "(" + std::to_string(i) + "," + std::to_string(j) + ")";
        }
      }
    }
  }
  if (std::memcmp(&a.energy, &b.energy, sizeof(EnergySummary)) != 0) return "energy";
  if (std::memcmp(&a.overlap, &b.overlap, sizeof(OverlapMatrix)) != 0) return "overlap";
  return "";
}

// The ways the evaluation runs: on the caller alone and on pools of 2 and 8
// threads, each with the portable kernels and with the AVX2 ones (which fall
// back to the portable ones on a processor without AVX2). On the pools even
// the small work of the test entries is shared out.
struct Way {
  std::string name;
  int threads;
  bool vectorCode;
};

const std::vector<Way>& ways() {
  static const std::vector<Way> all = [] {
    std::vector<Way> w;
    for (int threads : {1, 2, 8}) {
      for (bool vector : {false, true}) {
        w.push_back({std::to_string(threads) + (threads == 1 ? " thread, " : " threads, ") +
                         (vector ? "vector code" : "portable code"),
                     threads, vector});
      }
    }
    return w;
  }();
  return all;
}

// The evaluation the way `way` says; a pool of one thread stands for none.
Outcome evaluateRecorded(const Way& way, const WaveFunction& wf, Evaluation& result,
                         std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  static WorkPool two(2);
  static WorkPool eight(8);
  WorkPool* pool = way.threads == 2 ? &two : way.threads == 8 ? &eight : nullptr;
  return runRecorded(
      [&](const WaveFunction& w, Evaluation& r, NumericsDiagnostics& d) {
        evaluateWaveFunction(w, r, d, EvaluationResources{pool, way.vectorCode, pool != nullptr});
      },
      wf, result, limit);
}

// With a limit the receiver keeps that many reports and is muted from then on:
// the evaluation may leave out what it no longer shows, but not change a
// result or a stop. Every way must match the literal evaluation.
void expectSameAsLiteral(const WaveFunction& wf,
                         std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  auto literal = std::make_unique<Evaluation>();
  const Outcome literalOutcome = runRecorded(literalEvaluateWaveFunction, wf, *literal, limit);
  for (const Way& way : ways()) {
    SCOPED_TRACE(way.name);
    auto fast = std::make_unique<Evaluation>();
    const Outcome fastOutcome = evaluateRecorded(way, wf, *fast, limit);
    EXPECT_EQ(fastOutcome.factorials, literalOutcome.factorials);
    EXPECT_EQ(fastOutcome.stop, literalOutcome.stop);
    // After a stop the tables hold what was reached; only a complete run is compared.
    if (!literalOutcome.stop) {
      EXPECT_EQ(std::memcmp(fast.get(), literal.get(), sizeof(Evaluation)), 0)
          << "first difference: " << firstDifference(*fast, *literal);
    }
  }
}

TEST(FastMatchesLiteral, SampleWaveFunctions) {
  for (const auto& [name, wf] : sampleWaveFunctions()) {
    SCOPED_TRACE(name);
    expectSameAsLiteral(wf);
  }
}

TEST(FastMatchesLiteral, PublishedAtoms) {
  for (const WaveFunction& wf : readLibraryEntries(sourcePath("tests/numerics/data/rhf-demo.src"))) {
    SCOPED_TRACE("Z = " + std::to_string(wf.Z));
    expectSameAsLiteral(wf);
  }
}

TEST(FastMatchesLiteral, HeavyAtom) {
#ifdef STOTAB_SANITIZED_BUILD
  // Under the sanitizers the literal evaluation of the 54-electron entry is
  // too slow for the suite; the 36-electron one has the same structure.
  expectSameAsLiteral(mediumWaveFunction());
#else
  expectSameAsLiteral(heavyWaveFunction());
#endif
}

// Stops: a zero exponent with n < 0 stops in the normalisation factor of the
// moments; a zero density exponent with an order beyond the density stops in
// the series of an integral, after the reports of its negative factorials.
TEST(FastMatchesLiteral, StopsAtTheSamePlace) {
  const std::vector<std::vector<OrbitalSpec>> cases = {
      {{10, 2, {{10, 1.0, 1.5}, {-11, 0.5, 0.0}}}},
      {{10, 2, {{10, 1.0, 9.0}}},
       {32, 3, {{12, 1.0, 0.0}}},
       {42, 3, {{12, 1.0, 0.0}, {32, 0.5, 1.0}}}},
  };
  for (const auto& orbitals : cases) {
    const WaveFunction wf = makeWaveFunction(8, orbitals);
    auto result = std::make_unique<Evaluation>();
    const Outcome outcome = evaluateRecorded(ways()[0], wf, *result);
    ASSERT_TRUE(outcome.stop.has_value());
    EXPECT_EQ(*outcome.stop, "\r\nrun-time error F1401: COMPUTE(powInt)\r\n- zero raised to the negative power -1\r\n");
    expectSameAsLiteral(wf);
  }
}

// n of 200000000 makes every factorial of the series infinite; the series is
// NaN after its first term and the evaluation ends at once.
TEST(FastMatchesLiteral, HugePrincipalNumberEndsQuickly) {
  const WaveFunction wf = makeWaveFunction(
      2, {{10, 2, {{2000000000, 1.0, 0.25}, {10, 0.5, 1.0}}}, {21, 6, {{2000000001, 1.0, 0.5}}}});
  auto result = std::make_unique<Evaluation>();
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = evaluateRecorded(ways()[0], wf, *result);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(outcome.factorials.empty());
  EXPECT_FALSE(outcome.stop);
  EXPECT_TRUE(std::isnan(result->coulomb[0][0][0]));
  EXPECT_TRUE(std::isnan(result->energy.totalEnergy));
}

// `count` terms of angular number l on exponents of their own (scaled), with
// n cycling from l + 1; `lowN` gives every third term n = 1 instead.
std::vector<TermSpec> spreadTerms(std::int32_t l, int count, double scale, bool lowN = false) {
  std::vector<TermSpec> terms;
  for (int t = 0; t < count; ++t) {
    const std::int32_t n = lowN && t % 3 == 1 ? 1 : l + 1 + t % 3;
    const double alpha = scale * 30.0 * std::pow(0.02, t / (count - 1.0));
    terms.push_back({10 * n + l, ((t * 7) % 11 - 5) / 10.0, alpha});
  }
  return terms;
}

// Loud integrals through the tables: densities below the order (n = 0 terms),
// factors of terms with n < 0 that report at every use, shared and separate
// bases, and quiet and loud jobs of one entry side by side (in the last case
// with tables large enough to be filled and summed on several threads). Each
// with a receiver that shows everything and with one muted after a few reports.
TEST(FastMatchesLiteral, LoudTables) {
  const std::vector<NamedWaveFunction> cases = {
      {"shared d basis with n = 0 terms",
       makeWaveFunction(30, {{10, 2, {{10, 1.0, 28.0}}},
                             {32, 2, {{32, 0.6, 6.0}, {2, 0.3, 3.0}, {42, 0.2, 1.5}, {2, 0.1, 0.9}}},
                             {42, 3, {{32, -0.2, 6.0}, {2, 0.4, 3.0}, {42, 0.9, 1.5}, {2, 0.2, 0.9}}},
                             {52, 10, {{32, 0.1, 6.0}, {2, -0.3, 3.0}, {42, 0.3, 1.5}, {2, 0.8, 0.9}}},
                             {40, 1, {{10, 0.2, 28.0}, {40, 0.9, 1.1}}}})},
      {"terms with n < 0 in shared and separate bases",
       makeWaveFunction(12, {{10, 2, {{10, 0.9, 11.0}, {-10, 0.1, 4.0}, {20, 0.2, 2.0}}},
                             {20, 2, {{10, -0.3, 11.0}, {-10, 0.5, 4.0}, {20, 0.8, 2.0}}},
                             {21, 5, {{21, 0.7, 3.5}, {-21, 0.3, 1.2}}},
                             {30, 1, {{-20, 0.4, 2.5}, {30, 0.7, 0.8}}}})},
      {"separate bases, some quiet",
       makeWaveFunction(26, {{10, 2, {{10, 1.0, 25.0}}},
                             {21, 6, {{21, 0.8, 8.0}, {31, 0.3, 2.5}}},
                             {32, 6, {{2, 0.5, 4.0}, {32, 0.6, 2.0}, {42, 0.1, 1.0}}},
                             {31, 2, {{21, -0.3, 8.0}, {31, 1.0, 2.5}}},
                             {42, 2, {{12, 0.7, 3.0}, {42, 0.4, 1.3}}},
                             {40, 1, {{0, 0.1, 5.0}, {40, 1.0, 0.9}}}})},
      {"large quiet tables beside loud ones",
       makeWaveFunction(12, {{10, 2, spreadTerms(0, 12, 1.0)},
                             {20, 2, spreadTerms(0, 12, 1.1)},
                             {21, 6, spreadTerms(1, 12, 1.2)},
                             {32, 2, spreadTerms(2, 6, 1.3, true)}})},
  };
  for (const auto& [name, wf] : cases) {
    SCOPED_TRACE(name);
    expectSameAsLiteral(wf);
    expectSameAsLiteral(wf, 25);
  }
  for (const auto& [name, wf] : sampleWaveFunctions()) {
    SCOPED_TRACE(name + ", muted");
    expectSameAsLiteral(wf, 3);
  }
}

// Bases of more terms than one tile of a table takes (16 by 16 for columns,
// 8 by 8 for rows): tables of several tiles, square and not, read both ways,
// with runs of one m cut at the tiles' edges; in the second entry the d
// orbitals' n = 1 terms make loud rows and columns inside those tiles.
TEST(FastMatchesLiteral, TablesOfSeveralTiles) {
  const std::vector<NamedWaveFunction> cases = {
      {"shared and separate bases of 17 and 18 terms",
       makeWaveFunction(18, {{10, 2, spreadTerms(0, 17, 1.0)},
                             {20, 2, spreadTerms(0, 17, 1.0)},
                             {21, 6, spreadTerms(1, 17, 1.1)},
                             {32, 8, spreadTerms(2, 18, 1.2)}})},
      {"loud densities inside the tiles",
       makeWaveFunction(12, {{10, 2, spreadTerms(0, 17, 1.0)}, {32, 10, spreadTerms(2, 18, 1.3, true)}})},
  };
  for (const auto& [name, wf] : cases) {
    SCOPED_TRACE(name);
    expectSameAsLiteral(wf);
  }
}

// Once the receiver is muted the integrals pass no more reports on. Here only
// the integrals report (orders beyond the densities of n = 1 terms in d
// orbitals), and many more times than the receiver shows.
TEST(FastMatchesLiteral, MutedReceiverIsLeftAlone) {
  const WaveFunction wf = makeWaveFunction(
      21, {{10, 2, {{10, 1.0, 20.0}}},
           {32, 2, {{12, 0.9, 4.0}, {32, 0.2, 1.5}}},
           {42, 3, {{12, -0.3, 4.0}, {32, 1.0, 1.5}}}});
  RecordingDiagnostics all;
  auto result = std::make_unique<Evaluation>();
  evaluateWaveFunction(wf, *result, all);
  ASSERT_GT(all.factorials.size(), 40u);
  RecordingDiagnostics diagnostics(5);
  evaluateWaveFunction(wf, *result, diagnostics);
  EXPECT_EQ(diagnostics.factorials,
            std::vector<std::int32_t>(all.factorials.begin(), all.factorials.begin() + 5));
  EXPECT_EQ(diagnostics.callsWhileMuted, 0);
}

// Two loud jobs stop with different exponents: G^2(1,0) (a zero exponent sum
// in its series, power -1) comes first in the order of the formulas, G^0(2,0)
// (a zero density exponent under a power of -2) in the order of the tables.
TEST(FastMatchesLiteral, FirstStopInTheOrderOfTheFormulasWins) {
  const WaveFunction wf = makeWaveFunction(
      3, {{21, 1, {{1, 1.0, 1.5}}}, {31, 1, {{1, 1.0, -1.5}}}, {41, 1, {{-31, 1.0, -1.5}}}});
  for (std::size_t limit : {std::numeric_limits<std::size_t>::max(), std::size_t{2}}) {
    auto result = std::make_unique<Evaluation>();
    const Outcome outcome = evaluateRecorded(ways()[0], wf, *result, limit);
    ASSERT_TRUE(outcome.stop.has_value());
    EXPECT_EQ(*outcome.stop,
              "\r\nrun-time error F1401: COMPUTE(powInt)\r\n- zero raised to the negative power -1\r\n");
    expectSameAsLiteral(wf, limit);
  }
}

// nl codes of +-5000 (n = +-500): series a thousand terms long that turn NaN
// at once, and runs of a thousand reports from one integral.
TEST(FastMatchesLiteral, HugeNlCodes) {
  const WaveFunction wf = makeWaveFunction(
      4, {{10, 2, {{5000, 1.0, 0.5}, {10, 0.5, 2.0}}},
          {20, 2, {{-5000, 1.0, 0.7}}},
          {21, 1, {{5001, 1.0, 0.9}}}});
  expectSameAsLiteral(wf);
  expectSameAsLiteral(wf, 100);
}

// Counts reports without keeping them, and is never muted.
class CountingDiagnostics final : public NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t k) override { negativeFactorials(k, 1); }
  void negativeFactorials(std::int32_t, std::int64_t count) override {
    ++calls;
    reports += count;
  }
  std::int64_t calls = 0;
  std::int64_t reports = 0;
};

// At +-2000000 and +-2000000000 one integral reports hundreds of millions of
// negative factorials: they reach the receiver as runs, in a few calls.
TEST(FastMatchesLiteral, AbsurdNlCodesReportInRuns) {
  for (std::int32_t nl : {2000000, 2000000000}) {
    SCOPED_TRACE(nl);
    const WaveFunction wf = makeWaveFunction(4, {{10, 2, {{nl, 1.0, 0.5}}}, {20, 2, {{-nl, 1.0, 0.7}}}});
    auto result = std::make_unique<Evaluation>();
    CountingDiagnostics diagnostics;
    const auto start = std::chrono::steady_clock::now();
    evaluateWaveFunction(wf, *result, diagnostics);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_GT(diagnostics.reports, std::int64_t{nl} / 5);  // a run the length of the series of m = 2n - 2
    EXPECT_LT(diagnostics.calls, 1000);
  }
}
}  // namespace
}  // namespace stotab::test
