// The route for integrals that cannot report: which jobs take it, and its
// fallback for tables of R^k too large to keep.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "diagnostics_recorder.h"
#include "numerics/coefficients.h"
#include "numerics/fast_integrals.h"
#include "sample_wave_functions.h"

namespace stotab::test {
namespace {

TEST(QuietRoute, WhichJobsCannotReport) {
  const WaveFunction wf = makeWaveFunction(
      10, {{10, 2, {{10, 1.0, 9.0}}}, {21, 6, {{11, 1.0, 3.0}, {21, 0.5, 2.0}}}, {32, 2, {{0, 1.0, 1.0}}},
           {32, 2, {{32, 1.0, 1.0}}}});
  struct Case {
    IntegralJob job;
    bool quiet;
  };
  const Case cases[] = {
      {{0, 0, 0, false}, true},
      {{1, 0, 2, false}, true},   // 2 <= 2 * 1
      {{1, 1, 2, false}, true},
      {{1, 1, 3, false}, false},  // the 1p-1p density has m = 0 < 3 - 2
      {{1, 0, 2, true}, true},    // 2 <= 1 + 1
      {{1, 0, 3, true}, false},
      {{2, 0, 0, false}, false},  // a term with n = 0
      {{3, 1, 3, true}, true},    // 3 <= 3 + 1
      {{3, 1, 5, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.job.i << " " << c.job.j << " k " << c.job.k << " " << c.job.exchange);
    EXPECT_EQ(isQuietJob(wf, c.job), c.quiet);
  }
}

// Without tables every R^k is evaluated where the sum needs it: the same bits.
TEST(QuietRoute, UntabulatedSumsGiveTheSameBits) {
  std::vector<WaveFunction> functions = {mediumWaveFunction()};
  for (const auto& sample : sampleWaveFunctions()) functions.push_back(sample.wf);
  for (const WaveFunction& wf : functions) {
    auto reference = std::make_unique<Evaluation>();
    RecordingDiagnostics diagnostics;
    evaluateWaveFunction(wf, *reference, diagnostics);
    std::vector<IntegralJob> jobs;
    for (int i = 0; i < wf.mxtabs; ++i) {
      for (int j = 0; j <= i; ++j) {
        const std::int32_t li = reference->l[i], lj = reference->l[j];
        const std::int32_t qi = wf.tables[i].occupation, qj = wf.tables[j].occupation;
        for (std::int32_t k = 0; k <= li + lj; ++k) {
          if (std::fabs(coulombCoefficient(i, li, qi, k, j, lj, qj)) > kCoefficientThreshold) {
            jobs.push_back({i, j, k, false});
          }
          if (std::fabs(exchangeCoefficient(i, li, qi, k, j, lj, qj)) > kCoefficientThreshold) {
            jobs.push_back({i, j, k, true});
          }
        }
      }
    }
    std::erase_if(jobs, [&](const IntegralJob& job) { return !isQuietJob(wf, job); });
    auto untabulated = std::make_unique<Evaluation>();
    evaluateQuietJobs(wf, jobs, *untabulated, 0);
    for (const IntegralJob& job : jobs) {
      const double expected = (job.exchange ? reference->exchange : reference->coulomb)[job.k][job.i][job.j];
      const double actual = (job.exchange ? untabulated->exchange : untabulated->coulomb)[job.k][job.i][job.j];
      EXPECT_EQ(std::memcmp(&expected, &actual, sizeof(double)), 0)
          << job.i << " " << job.j << " k " << job.k << " " << job.exchange;
    }
  }
}

}  // namespace
}  // namespace stotab::test
