// The evaluation must give the bits of the literal evaluation, with the same
// reports of negative factorials and the same stop.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "diagnostics_recorder.h"
#include "library_entries.h"
#include "literal_evaluation.h"
#include "numerics/evaluation.h"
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

void expectSameAsLiteral(const WaveFunction& wf) {
  auto fast = std::make_unique<Evaluation>();
  auto literal = std::make_unique<Evaluation>();
  const Outcome fastOutcome = runRecorded(evaluateWaveFunction, wf, *fast);
  const Outcome literalOutcome = runRecorded(literalEvaluateWaveFunction, wf, *literal);
  EXPECT_EQ(fastOutcome.factorials, literalOutcome.factorials);
  EXPECT_EQ(fastOutcome.stop, literalOutcome.stop);
  // After a stop the tables hold what was reached; only a complete run is compared.
  if (!literalOutcome.stop) {
    EXPECT_EQ(std::memcmp(fast.get(), literal.get(), sizeof(Evaluation)), 0)
        << "first difference: " << firstDifference(*fast, *literal);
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
    const Outcome outcome = runRecorded(evaluateWaveFunction, wf, *result);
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
  const Outcome outcome = runRecorded(evaluateWaveFunction, wf, *result);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(outcome.factorials.empty());
  EXPECT_FALSE(outcome.stop);
  EXPECT_TRUE(std::isnan(result->coulomb[0][0][0]));
  EXPECT_TRUE(std::isnan(result->energy.totalEnergy));
}

}  // namespace
}  // namespace stotab::test
