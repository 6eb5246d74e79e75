// `stotab list`: the table and the JSON of a small library, its entries that
// cannot be read, and the exit statuses; it never touches the files of the
// run in the working directory.

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/test_support.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::runTool;
using test::TempDir;
using test::writeFile;

// Argon, the sodium ion, a two-line header with a null value carried over
// (Nspin and Ltot of the entry before), an iron ion of the database.
constexpr const char* kLibrary =
    "list test library\n"
    "c four entries\n"
    "\n"
    "18 1 0 18.0 2\n"
    "# 2 10 -118.6\n 10 1 17.5\n"
    "# 2 20 -12.3\n 10 0.1 17.5\n 20 0.9 6.1\n"
    "# 6 21 -9.5\n 21 1 7.1\n"
    "# 2 30 -1.2\n 30 1 2.5\n"
    "# 6 31 -0.6\n 31 1 2.1\n"
    "\n"
    "10 3 1 11.0 1\n"
    "# 2 10 -40.5\n 10 1 10.6\n"
    "# 2 20 -3.0\n 20 1 3.9\n"
    "# 6 21 -1.8\n 21 1 3.6\n"
    "\n"
    "10,,,\n"
    "8.0 1\n"
    "# 2 10 -20.7\n 10 1 7.7\n\n"
    "24 5 2 26.0 100\n"
    "# 2 10 -261.4\n 10 1 25.4\n# 2 20 -32.1\n 20 1 9.9\n# 6 21 -28.2\n 21 1 9.5\n"
    "# 2 30 -4.3\n 30 1 4.1\n# 6 31 -3.0\n 31 1 3.9\n# 6 32 -1.1\n 32 1 2.8\n\n";

constexpr const char* kTable =
    "line  nei    zz  key  Nspin  Ltot  ion   orbitals  terms  configuration\n"
    "   4   18  18.0    2      1     0  Ar           5      6  1s2 2s2 2p6 3s2 3p6\n"
    "  17   10  11.0    1      3     1  Na+          3      3  1s2 2s2 2p6\n"
    "  25   10   8.0    1      3     1  O-2          1      1  1s2\n"
    "  30   24  26.0  100      5     2  Fe+2         6      6  1s2 2s2 2p6 3s2 3p6 3d6\n";

class ListCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(dir / "atoms.src", kLibrary); }
  TempDir dir;
};

TEST_F(ListCommandTest, TableOfEveryEntry) {
  const auto result = runTool(dir.path(), "list atoms.src");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, kTable);
}

TEST_F(ListCommandTest, JsonHasTheFieldsOfTheTable) {
  const auto result = runTool(dir.path(), "list --json atoms.src");
  ASSERT_EQ(result.status, 0);
  const nlohmann::json list = nlohmann::json::parse(result.out);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[2], nlohmann::json::parse(R"({"line": 25, "nei": 10, "zz": 8.0, "key": 1,
      "Nspin": 3, "Ltot": 1, "ion": "O-2", "orbitals": 1, "terms": 1,
      "configuration": "1s2", "error": null})"));
  EXPECT_EQ(list[3]["ion"], "Fe+2");
}

// Entries that cannot be read are listed with their error, each also named on
// standard error as LIBRARY:LINE: message, and the exit status is 1.
TEST_F(ListCommandTest, UnreadableEntriesAreListedWithTheirError) {
  writeFile(dir / "bad.src",
            "title\n\n"
            "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1.2.3 1.6\n\n"
            "2 1 0 2.0 2\n# 2 10 -0.9\n 10 1 1.6\n\n"
            "2 1 0 2.0 3\n# 2 10 -0.9\n 10 1 1.6\n");
  const auto result = runTool(dir.path(), "list bad.src");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "line  nei   zz  key  Nspin  Ltot  ion  orbitals  terms  configuration\n"
            "   3    2  2.0    1      1     0  He          -      -  error: line 5, column 5: "
            "value is not a real number: 1.2.3\n"
            "   7    2  2.0    2      1     0  He          1      1  1s2\n"
            "  11    2  2.0    3      1     0  He          -      -  error: line 13: "
            "end of file before the blank line that ends the entry\n");
  EXPECT_EQ(result.err,
            "bad.src:5: column 5: value is not a real number: 1.2.3\n"
            "bad.src:13: end of file before the blank line that ends the entry\n");

  const nlohmann::json list = nlohmann::json::parse(runTool(dir.path(), "list bad.src --json").out);
  EXPECT_EQ(list[0]["error"], nlohmann::json::parse(R"({"line": 5, "column": 5,
      "message": "value is not a real number: 1.2.3"})"));
  EXPECT_EQ(list[0]["orbitals"], nullptr);
  EXPECT_EQ(list[2]["error"]["column"], nullptr);
}

TEST_F(ListCommandTest, ExitStatusesOfUsageAndFileErrors) {
  fs::create_directory(dir / "folder");
  const struct {
    const char* arguments;
    int status;
    const char* err;  // the start of standard error
  } cases[] = {
      {"list", 2, "stotab list: LIBRARY is required\n"},
      {"list atoms.src --bogus", 2, "stotab list: "},
      {"list atoms.src other.src", 2, "stotab list: "},
      {"list missing.src", 3, "stotab list: missing.src: "},
      {"list folder", 3, "stotab list: folder: is a directory\n"},
      // A line that never ends: the list stops with the cause, in constant memory.
      {"list /dev/zero", 3, "stotab list: /dev/zero: line longer than 2147483647 characters\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
  }
  // A usage error shows the command's usage.
  EXPECT_NE(runTool(dir.path(), "list").err.find("usage: stotab list"), std::string::npos);
}

// A library without entries is said to be one, and line ends of a CR alone
// (the whole file one title line) are named.
TEST_F(ListCommandTest, NoEntriesAreAFault) {
  std::string crOnly = kLibrary;
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  writeFile(dir / "cr.src", crOnly);
  writeFile(dir / "empty.src", "title\nc comment\n\n");
  const struct {
    const char* arguments;
    const char* out;
    const char* err;
  } cases[] = {
      {"list empty.src --json", "[]\n", "stotab list: empty.src: no entries\n"},
      {"list cr.src --json", "[]\n",
       "stotab list: cr.src: no entries (its lines end with a CR alone, which is not a line end "
       "here: the whole file reads as its title line; convert the line ends to LF or CR LF)\n"},
  };
  for (const auto& c : cases) {
    const auto result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(ListCommandTest, HelpShowsAnExampleAndTheExitStatuses) {
  const auto result = runTool(dir.path(), "list --help");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("usage: stotab list [OPTIONS] LIBRARY"), std::string::npos);
  EXPECT_NE(result.out.find("Example:\n  stotab list "), std::string::npos);
  EXPECT_NE(result.out.find("Exit status: 0 when"), std::string::npos);
  // The tool's own help names the command.
  EXPECT_NE(runTool(dir.path(), "--help").out.find("\n  list "), std::string::npos);
}

// The working directory's stotab.* files stay as they are, and no file is added.
TEST_F(ListCommandTest, LeavesTheRunFilesAlone) {
  for (const char* name : {"stotab.inp", "stotab.src", "stotab.out", "stotab.htm", "stotab.tmp"}) {
    writeFile(dir / name, std::string("kept ") + name);
  }
  writeFile(dir / "stotab.src", kLibrary);
  ASSERT_EQ(runTool(dir.path(), "list stotab.src").status, 0);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    ++files;
    const std::string name = entry.path().filename().string();
    if (name == "stotab.src") {
      EXPECT_EQ(readFile(entry.path()), kLibrary);
    } else if (name != "atoms.src") {
      EXPECT_EQ(readFile(entry.path()), "kept " + name);
    }
  }
  EXPECT_EQ(files, 6u);
}

}  // namespace
}  // namespace stotab
