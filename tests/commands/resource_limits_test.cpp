// Thread counts and memory limits the system cannot meet end a command with a
// message and status 3, never with a crash; thread counts beyond the
// processors are limited, and a STOTAB_JOBS that is no count is named.

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;

// STOTAB_JOBS for the runs of one test; the old value back afterwards.
class JobsVariable {
 public:
  explicit JobsVariable(const char* value) {
    if (const char* old = std::getenv("STOTAB_JOBS")) saved_ = old;
    if (value) {
      ::setenv("STOTAB_JOBS", value, 1);
    } else {
      ::unsetenv("STOTAB_JOBS");
    }
  }
  ~JobsVariable() {
    if (saved_) {
      ::setenv("STOTAB_JOBS", saved_->c_str(), 1);
    } else {
      ::unsetenv("STOTAB_JOBS");
    }
  }

 private:
  std::optional<std::string> saved_;
};

std::string exampleLibrary() {
  return "'" + test::sourcePath("examples/stotab.src").string() + "'";
}

TEST(ResourceLimits, ThreadCountsBeyondTheProcessorsAreLimited) {
  test::TempDir dir;
  const struct {
    const char* jobs;  // STOTAB_JOBS
    std::string arguments;
    std::string warning;  // on standard error, before anything else
  } cases[] = {
      {nullptr, "check " + exampleLibrary() + " --jobs 40000", ""},
      {"100000", "check " + exampleLibrary(), ""},
      {"100000", "site " + exampleLibrary() + " site", ""},
      {"abc", "check " + exampleLibrary(),
       "stotab: warning: STOTAB_JOBS is not a whole number of 1 or more (\"abc\"): using "},
      {"0", "list " + exampleLibrary(), ""},  // list uses no threads: no warning
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments + " with STOTAB_JOBS=" + (c.jobs ? c.jobs : "(unset)"));
    const JobsVariable jobs(c.jobs);
    test::RunOptions options;
    options.arguments = c.arguments;
    options.timeoutSeconds = 120;
    const test::RunResult result = test::runTool(dir.path(), options);
    EXPECT_EQ(result.status, 0) << result.err;
    if (c.warning.empty()) {
      EXPECT_EQ(result.err.find("warning: STOTAB_JOBS"), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err.rfind(c.warning, 0), 0u) << result.err;
    }
  }
}

#ifndef STOTAB_SANITIZED_BUILD
// Under address-space limits from too small to plenty, with a thread for each
// processor: each run ends as its command documents (0, or 3 with one line
// naming the cause: threads that cannot start, or memory), never killed by a
// signal or std::terminate. The sweep stops at the first limit under which
// the command completes. Limits where the program cannot even
// be loaded are left out (status 127, before any of its code runs); the sweep
// starts at 16 MB, twice what the tool's own image maps (below that the
// loader may also die of a signal before any of the tool's code runs).
TEST(ResourceLimits, MemoryLimitsEndCommandsWithStatus3) {
  test::TempDir dir;
  const std::string commands[] = {"check " + exampleLibrary(),
                                  "site " + exampleLibrary() + " site"};
  int refused = 0;
  for (const std::string& command : commands) {
    for (long limit = 16 * 1024; limit <= 200 * 1024; limit += 8 * 1024) {
      SCOPED_TRACE(command + " under ulimit -v " + std::to_string(limit));
      test::RunOptions options;
      options.arguments = command;
      options.memoryLimitKiB = limit;
      options.timeoutSeconds = 120;
      const test::RunResult result = test::runTool(dir.path(), options);
      if (result.status == 127) continue;
      if (result.status == 0) break;  // enough for the command: larger limits are too
      ASSERT_EQ(result.status, 3) << result.err;
      const std::string prefix = "stotab " + command.substr(0, command.find(' ')) + ": ";
      // Memory that runs out where only std::terminate could be called (in a
      // destructor that allocates) gives the message without the command.
      EXPECT_TRUE(result.err.rfind(prefix + "cannot start thread ", 0) == 0 ||
                  result.err == prefix + "not enough memory\n" ||
                  result.err == "stotab: not enough memory\n")
          << result.err;
      EXPECT_EQ(result.err.find("terminate"), std::string::npos) << result.err;
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}
#endif

}  // namespace
}  // namespace stotab
