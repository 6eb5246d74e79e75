#include "parallel/work_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace stotab {
namespace {

class WorkPoolTest : public ::testing::TestWithParam<int> {};

TEST_P(WorkPoolTest, RunsEveryTaskOnce) {
  WorkPool pool(GetParam());
  std::vector<std::atomic<int>> runs(1000);
  pool.forEach(runs.size(), [&](std::size_t i) { ++runs[i]; });
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
  pool.forEach(0, [](std::size_t) { FAIL() << "no task to run"; });
}

// Outer tasks that each share out inner tasks: all run, and never more at
// once than the pool has threads.
TEST_P(WorkPoolTest, NestedWorkStaysWithinThreads) {
  const int threads = GetParam();
  WorkPool pool(threads);
  std::atomic<int> active = 0;
  std::atomic<int> peak = 0;
  std::atomic<int> inner = 0;
  auto busy = [&] {
    const int now = ++active;
    int seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    volatile double x = 0;
    for (int k = 0; k < 20000; ++k) x = x + k;
    --active;
  };
  pool.forEach(16, [&](std::size_t) {
    busy();
    pool.forEach(16, [&](std::size_t) {
      busy();
      ++inner;
    });
  });
  EXPECT_EQ(inner.load(), 256);
  EXPECT_LE(peak.load(), threads);
}

// Tasks 3 and 7 throw: the exception of task 3 comes out, whatever the thread count.
TEST_P(WorkPoolTest, RethrowsTheLowestFailure) {
  WorkPool pool(GetParam());
  for (int trial = 0; trial < 20; ++trial) {
    try {
      pool.forEach(10, [](std::size_t i) {
        if (i == 3 || i == 7) throw std::runtime_error(std::to_string(i));
      });
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "3");
    }
  }
}

// On two threads: the caller's first task ends at once, the second (on the
// worker) shares out inner tasks. The caller, which would otherwise wait
// idle, runs some of them.
TEST(WorkPool, WaitingCallerHelpsWithNestedWork) {
  WorkPool pool(2);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> secondStarted = false;
  std::atomic<int> innerOnCaller = 0;
  pool.forEach(2, [&](std::size_t i) {
    if (i == 0) {
      while (!secondStarted) std::this_thread::yield();
      return;
    }
    secondStarted = true;
    pool.forEach(64, [&](std::size_t) {
      if (std::this_thread::get_id() == caller) ++innerOnCaller;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  });
  EXPECT_GT(innerOnCaller.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, WorkPoolTest, ::testing::Values(1, 2, 8),
                         [](const auto& instance) {
                           return std::to_string(instance.param) + "threads";
                         });

TEST(DefaultJobCount, TakesAPositiveSettingElseTheProcessors) {
  const char* old = std::getenv("STOTAB_JOBS");
  const std::string saved = old ? old : "";
  ::unsetenv("STOTAB_JOBS");
  const int processors = defaultJobCount();
  EXPECT_GE(processors, 1);
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"3", 3}, {"1", 1}, {"0", processors}, {"-2", processors},
               {"4x", processors}, {"", processors}};
  for (const auto& c : cases) {
    ::setenv("STOTAB_JOBS", c.value, 1);
    EXPECT_EQ(defaultJobCount(), c.expected) << "STOTAB_JOBS=" << c.value;
  }
  if (old) {
    ::setenv("STOTAB_JOBS", saved.c_str(), 1);
  } else {
    ::unsetenv("STOTAB_JOBS");
  }
}

}  // namespace
}  // namespace stotab
