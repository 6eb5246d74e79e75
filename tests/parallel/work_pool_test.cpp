#include "parallel/work_pool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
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

// Two tasks throw, the lower one after the higher one has long failed, or
// at once: the lower one's exception comes out, whatever the thread count.
TEST_P(WorkPoolTest, RethrowsTheLowestFailureWhicheverEndsFirst) {
  WorkPool pool(GetParam());
  for (const int lowerDelayMs : {0, 30}) {
    try {
      pool.forEach(10, [&](std::size_t i) {
        if (i == 3) {
          std::this_thread::sleep_for(std::chrono::milliseconds(lowerDelayMs));
          throw std::runtime_error("3");
        }
        if (i == 7) throw std::runtime_error("7");
      });
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "3") << "the lower task waited " << lowerDelayMs << " ms";
    }
  }
}

// Task 10 fails at once while later ones take long: every task below it has
// run, and beyond it only those already running on the other threads when it
// failed have started; none starts afterwards.
TEST_P(WorkPoolTest, StartsNoTaskAfterAFailure) {
  const int threads = GetParam();
  WorkPool pool(threads);
  std::vector<std::atomic<bool>> started(1000);
  EXPECT_THROW(pool.forEach(started.size(),
                            [&](std::size_t i) {
                              started[i] = true;
                              if (i == 10) throw std::runtime_error("10");
                              if (i > 10)
                                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                            }),
               std::runtime_error);
  for (std::size_t i = 0; i <= 10; ++i) EXPECT_TRUE(started[i]) << "task " << i;
  const auto count = std::count(started.begin(), started.end(), true);
  EXPECT_LE(count, 10 + threads);
  // The pool goes on working after a failed batch.
  std::atomic<int> runs = 0;
  pool.forEach(100, [&](std::size_t) { ++runs; });
  EXPECT_EQ(runs.load(), 100);
}

// A failure inside nested work ends the task that shared it out, and so the
// outer batch, with the inner exception.
TEST_P(WorkPoolTest, NestedFailureReachesTheCaller) {
  WorkPool pool(GetParam());
  try {
    pool.forEach(4, [&](std::size_t i) {
      pool.forEach(8, [&](std::size_t j) {
        if (i == 2 && j == 5) throw std::runtime_error("2/5");
      });
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "2/5");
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

// STOTAB_JOBS as set for the test's duration; the old value back afterwards.
class JobsVariable {
 public:
  JobsVariable() {
    if (const char* old = std::getenv("STOTAB_JOBS")) saved_ = old;
  }
  ~JobsVariable() {
    if (saved_) {
      ::setenv("STOTAB_JOBS", saved_->c_str(), 1);
    } else {
      ::unsetenv("STOTAB_JOBS");
    }
  }
  void set(const char* value) {
    if (value) {
      ::setenv("STOTAB_JOBS", value, 1);
    } else {
      ::unsetenv("STOTAB_JOBS");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST(JobSetting, TakesAWholeNumberUpToTheProcessorsElseWarns) {
  JobsVariable variable;
  const int processors = processorCount();
  ASSERT_GE(processors, 1);
  ASSERT_LE(processors, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  const struct {
    const char* value;
    int expected;
    bool warns;
  } cases[] = {
      {nullptr, processors, false},
      {"1", 1, false},
      {"3", std::min(3, processors), false},
      {"100000", processors, false},                // capped, not refused
      {"99999999999999999999", processors, false},  // beyond an int: as large
      {"0", processors, true},
      {"-2", processors, true},
      {"+2", processors, true},
      {"4x", processors, true},
      {" 4", processors, true},
      {"abc", processors, true},
      {"", processors, true},
  };
  for (const auto& c : cases) {
    variable.set(c.value);
    const JobSetting setting = jobSetting();
    const std::string shown = c.value ? c.value : "(unset)";
    EXPECT_EQ(setting.jobs, c.expected) << "STOTAB_JOBS=" << shown;
    EXPECT_EQ(defaultJobCount(), c.expected) << "STOTAB_JOBS=" << shown;
    EXPECT_EQ(!setting.warning.empty(), c.warns)
        << "STOTAB_JOBS=" << shown << ": " << setting.warning;
    if (c.warns) {
      EXPECT_NE(setting.warning.find("\"" + std::string(c.value) + "\""), std::string::npos)
          << setting.warning;
    }
  }
}

TEST(JobSetting, RequestsAreLimitedToTheProcessors) {
  const int processors = processorCount();
  for (const int requested : {-5, 0, 1, 2, 40000}) {
    EXPECT_EQ(limitedJobCount(requested), std::clamp(requested, 1, processors)) << requested;
  }
}

#ifndef STOTAB_SANITIZED_BUILD
// The address space of this process in bytes, from /proc/self/statm.
long addressSpaceBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  return pages * ::sysconf(_SC_PAGESIZE);
}

// With too little address space left for the threads' stacks (8 MB each by
// default) the pool cannot start its workers: it throws the error that names
// the thread, runs no task, and works once the limit is gone. In a
// child process, which the limit must not outlive.
TEST(WorkPoolStart, ThreadsThatCannotStartAreAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto attempt = [] {
    rlimit old{};
    ::getrlimit(RLIMIT_AS, &old);
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(addressSpaceBytes() + 48L * 1024 * 1024);
    ::setrlimit(RLIMIT_AS, &tight);
    WorkPool pool(64);
    std::atomic<int> runs = 0;
    int status = 1;
    try {
      pool.forEach(64, [&](std::size_t) { ++runs; });
    } catch (const ThreadStartError& error) {
      std::fprintf(stderr, "%s\n", error.what());
      status = runs == 0 ? 3 : 2;
    }
    ::setrlimit(RLIMIT_AS, &old);
    pool.forEach(64, [&](std::size_t) { ++runs; });
    std::_Exit(status == 3 && runs == 64 ? 3 : status);
  };
  EXPECT_EXIT(attempt(), ::testing::ExitedWithCode(3), "cannot start thread [0-9]+ of 64: ");
}
#endif

}  // namespace
}  // namespace stotab
