// Whole runs of the built tool: the loader's messages on the console, where the
// first record's carriage-control blank is not shown and the closing sequence
// ends the open line, and as the first lines of stotab.out.

#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace stotab {
namespace {

using test::readFile;
using test::writeFile;

constexpr const char* kLibrary =
    "Slater-type wave functions, test library\n"
    "c helium with an occupation that does not add up\n"
    "\n"
    "2 1 0 2.0 1\n"
    "# 2 10 -0.918\n"
    " 10 0.768 1.417\n"
    " 10 0.223 2.377\n"
    "\n"
    "3 2 0 3.0 1\n"
    "# 2 10 -2.478\n"
    " 10 0.891 2.477\n"
    "\n";

TEST(LoaderConsole, MessagesOnTheConsoleAndAtTheTopOfTheReport) {
  const struct {
    const char* what;
    const char* selection;
    std::string console;
    std::string reportStart;
  } cases[] = {
      {"one message: occupation mismatch", "3 3.0 1\n",
       "error wf-table:   nei= 3  .ne.   nsum= 2\r\n"
       "Stop - Program terminated.\r\n"
       "\r\n",
       " error wf-table:   nei= 3  .ne.   nsum= 2\r\n"},
      {"two messages: no matching entry with nei 4", "4 4.0 1\n",
       "error wf-table:   nei= 4  .ne.   nsum= 0\r\n"
       "error: no data   nei= 4  key=    1  zz=   4.0\r\n"
       "Stop - Program terminated.\r\n"
       "\r\n",
       " error wf-table:   nei= 4  .ne.   nsum= 0\r\n"
       " error: no data   nei= 4  key=    1  zz=   4.0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    writeFile(dir / "stotab.src", kLibrary);
    writeFile(dir / "stotab.inp", c.selection);
    const test::RunResult result = test::runTool(dir.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.console);
    EXPECT_EQ(readFile(dir / "stotab.out").substr(0, c.reportStart.size()), c.reportStart);
  }
}

TEST(LoaderConsole, BundledExampleSelectsArgon) {
  test::TempDir dir;
  writeFile(dir / "stotab.src", readFile(test::sourcePath("examples/stotab.src")));
  writeFile(dir / "stotab.inp", readFile(test::sourcePath("examples/stotab.inp")));
  const test::RunResult result = test::runTool(dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "Stop - Program terminated.\r\n");
  EXPECT_EQ(readFile(dir / "stotab.tmp").substr(0, 82),
            "  2  10    -118.6103508" + std::string(57, ' ') + "\r\n");
}

}  // namespace
}  // namespace stotab

namespace stotab {
namespace {

// The scratch file is opened before the library: a run without a library
// leaves it created and empty, and ends with the open error of the library.
TEST(LoaderConsole, MissingLibraryAfterTheScratchFileIsCreated) {
  test::TempDir dir;
  writeFile(dir / "stotab.inp", "2 2.0 1\n");
  const test::RunResult result = test::runTool(dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("\r\nrun-time error F1001: OPEN(stotab.src)\r\n", 0), 0u);
  ASSERT_TRUE(std::filesystem::exists(dir / "stotab.tmp"));
  EXPECT_EQ(readFile(dir / "stotab.tmp"), "");
}

}  // namespace
}  // namespace stotab
