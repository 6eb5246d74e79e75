// Which integral jobs cannot report or stop, and so may run in any order.

#include <gtest/gtest.h>

#include "numerics/fast_integrals.h"
#include "sample_wave_functions.h"

namespace stotab::test {
namespace {

TEST(QuietRoute, WhichJobsCannotReport) {
  const WaveFunction wf = makeWaveFunction(
      10, {{10, 2, {{10, 1.0, 9.0}}}, {21, 6, {{11, 1.0, 3.0}, {21, 0.5, 2.0}}}, {32, 2, {{0, 1.0, 1.0}}},
           {32, 2, {{32, 1.0, 1.0}}}, {10, 1, {{10, 1.0, 2.0}, {-11, 1.0, 1.0}}}});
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
      {{2, 0, 0, false}, true},   // a term with n = 0: its factor is quiet, m = -2 suffices for k = 0
      {{2, 2, 2, false}, false},  // but not for k = 2
      {{2, 1, 1, true}, true},    // 1 <= 0 + 1
      {{2, 1, 2, true}, false},
      {{4, 0, 0, false}, false},  // a term with n < 0: its factor reports
      {{3, 1, 3, true}, true},    // 3 <= 3 + 1
      {{3, 1, 5, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.job.i << " " << c.job.j << " k " << c.job.k << " " << c.job.exchange);
    EXPECT_EQ(isQuietJob(wf, c.job), c.quiet);
  }
}

}  // namespace
}  // namespace stotab::test
