// R^k of two pair densities, and the four-fold sums built on it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "diagnostics_recorder.h"
#include "literal_evaluation.h"
#include "numerics/slater_radial.h"
#include "numerics/two_electron_sums.h"
#include "quadrature.h"
#include "sample_wave_functions.h"

namespace stotab::test {
namespace {

double radial(std::int32_t k, std::int32_t m1, double A1, std::int32_t m2, double A2) {
  RecordingDiagnostics diagnostics;
  const double value = slaterRadial(k, m1, A1, m2, A2, diagnostics);
  EXPECT_TRUE(diagnostics.factorials.empty());
  return value;
}

TEST(SlaterRadial, PublishedValues) {
  EXPECT_EQ(radial(0, 0, 2.0, 0, 2.0), 5.0 / 128.0);
  // k = m + 2 on both sides: the logarithmic form, which is the exact integral
  // 3/2 ln 2 - 131/128 = 0.0162832708399179641... Each half subtracts a series
  // of 0.51 from a logarithmic term of 0.52, so the result carries their
  // rounding, up to about 1e-16: the computed double is 0.016283270839917874,
  // 26 units in its last place below the correctly rounded 0.016283270839917964.
  EXPECT_NEAR(radial(2, 0, 2.0, 0, 2.0), 0.016283270839917964, 2e-16);
  EXPECT_NEAR(radial(2, 2, 2.0, 2, 3.0), 0.01408, 0.000005);
}

TEST(SlaterRadial, AgreesWithNumericalIntegration) {
  struct Case {
    std::int32_t k, m1;
    double A1;
    std::int32_t m2;
    double A2;
  };
  const Case cases[] = {
      {0, 0, 2.0, 0, 2.0}, {2, 0, 2.0, 0, 2.0}, {2, 2, 2.0, 2, 3.0}, {1, 1, 3.5, 2, 1.2},
      {4, 3, 2.6, 2, 1.9}, {3, 4, 1.7, 6, 2.9}, {0, 6, 9.0, 0, 1.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "k " << c.k << " m1 " << c.m1 << " A1 " << c.A1 << " m2 " << c.m2
                                    << " A2 " << c.A2);
    const double closed = radial(c.k, c.m1, c.A1, c.m2, c.A2);
    EXPECT_NEAR(closed / quadratureSlaterRadial(c.k, c.m1, c.A1, c.m2, c.A2), 1.0, 1e-10);
    // Exchanging the two densities changes the result by rounding only (the
    // closed form cancels a few digits).
    EXPECT_NEAR(radial(c.k, c.m2, c.A2, c.m1, c.A1) / closed, 1.0, 1e-12);
  }
}

// Orders beyond a density (k > m + 2) make the series call fn with negative
// arguments, and a zero exponent sum then meets a negative power. The same
// calls, in the same order, as the formula written out; a NaN series ends
// early but still makes every report of the terms it skips.
TEST(SlaterRadial, ReportsAndStopsAsWritten) {
  struct Case {
    std::int32_t k, m1;
    double A1;
    std::int32_t m2;
    double A2;
  };
  const Case cases[] = {
      {3, 0, 1.0, 0, 1.0},     {4, 0, 1.0, 0, 1.5},   {6, 1, 2.0, 0, 0.5},   {4, 0, 0.0, 0, 0.0},
      {4, 0, 1.0, 0, -1.0},    {5, -2, 3.0, 1, 2.0},  {3, 200, 1.0, -3, 1.0}, {18, 170, 2.0, 0, 3.0},
      {0, 300, 1.5, 300, 0.5}, {2, -1, 0.0, 3, 0.0},
      // A series of 4000 terms, NaN from its first: the rest is one run of reports;
      // with a zero exponent sum the second term stops it, in either region.
      {0, 3998, 1.0, -4002, 1.0}, {0, 398, 0.0, -402, 0.0}, {0, -402, 1.0, 398, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "k " << c.k << " m1 " << c.m1 << " A1 " << c.A1 << " m2 " << c.m2
                                    << " A2 " << c.A2);
    Evaluation unused;
    auto run = [&](auto evaluate) {
      double value = 0.0;
      const Outcome outcome = runRecorded(
          [&](const WaveFunction&, Evaluation&, NumericsDiagnostics& d) {
            value = evaluate(c.k, c.m1, c.A1, c.m2, c.A2, d);
          },
          WaveFunction{}, unused);
      return std::pair{value, outcome};
    };
    const auto [fast, fastOutcome] = run(slaterRadial);
    const auto [literal, literalOutcome] = run(literalSlaterRadial);
    EXPECT_EQ(fastOutcome, literalOutcome);
    if (!literalOutcome.stop) {
      EXPECT_EQ(std::memcmp(&fast, &literal, sizeof(double)), 0) << fast << " " << literal;
    }
  }
}

// Keeps each call as it comes, a run as one entry.
class RunRecorder final : public NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t k) override { negativeFactorials(k, 1); }
  void negativeFactorials(std::int32_t first, std::int64_t count) override {
    runs.emplace_back(first, count);
  }
  std::vector<std::pair<std::int32_t, std::int64_t>> runs;
};

// The case that once looped 4e8 times: fn(-1) from the first series term, the
// 4e8 - 1 terms after it in one run, and fn(m2 + 2) of the second region.
TEST(SlaterRadial, LongSeriesReportsInOneRun) {
  RunRecorder recorder;
  slaterRadial(0, 399999998, 1.0, -400000002, 1.0, recorder);
  EXPECT_EQ(recorder.runs, (std::vector<std::pair<std::int32_t, std::int64_t>>{
                               {-1, 1}, {-2, 399999999}, {-400000000, 1}}));
}

TEST(SlaterRadial, QuietArguments) {
  EXPECT_TRUE(slaterRadialIsQuiet(2, 0, 0));
  EXPECT_TRUE(slaterRadialIsQuiet(0, -2, -2));
  EXPECT_FALSE(slaterRadialIsQuiet(3, 0, 5));
  EXPECT_FALSE(slaterRadialIsQuiet(3, 5, 0));
  EXPECT_FALSE(slaterRadialIsQuiet(-1, 5, 5));
}

TEST(TwoElectronSums, OneTermOrbital) {
  const WaveFunction wf = makeWaveFunction(2, {{10, 2, {{10, 1.0, 1.0}}}});
  RecordingDiagnostics diagnostics;
  EXPECT_EQ(coulombSum(wf, 0, 0, 0, 0, 0, diagnostics), 0.625);  // 16 * 5/128
  EXPECT_EQ(exchangeSum(wf, 0, 0, 0, 0, 0, diagnostics), 0.625);
}

// For one orbital the two sums add the same products in different orders.
TEST(TwoElectronSums, CoulombAndExchangeAgreeForOneOrbital) {
  const WaveFunction wf = makeWaveFunction(
      10, {{21, 6, {{21, 0.6, 3.2}, {31, 0.5, 1.4}, {41, 0.2, 0.8}}}, {10, 2, {{10, 1.0, 9.0}}}});
  RecordingDiagnostics diagnostics;
  for (std::int32_t k : {0, 2}) {
    const double F = coulombSum(wf, 0, 0, k, 0, 0, diagnostics);
    EXPECT_NEAR(exchangeSum(wf, 0, 0, k, 0, 0, diagnostics) / F, 1.0, 1e-14);
  }
  // An orbital without terms makes every sum with it 0.
  WaveFunction empty = wf;
  empty.tables[1].nterms = 0;
  EXPECT_EQ(coulombSum(empty, 0, 1, 0, 0, 1, diagnostics), 0.0);
  EXPECT_EQ(exchangeSum(empty, 0, 1, 1, 0, 1, diagnostics), 0.0);
  EXPECT_TRUE(diagnostics.factorials.empty());
}

}  // namespace
}  // namespace stotab::test
