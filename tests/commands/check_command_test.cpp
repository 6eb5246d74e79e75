// `stotab check`: the finding lines and the summary, the JSON array, several
// libraries, the thread count, and the exit statuses.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "documented_run.h"
#include "support/test_support.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::runTool;
using test::TempDir;
using test::writeFile;

// Hydrogen with a virial ratio off -2, then helium with an unreadable exponent.
constexpr const char* kLibrary =
    "check test library\n"
    "\n"
    "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1.05\n\n"
    "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1 1.6.8\n\n";

// The hydrogen entry of kLibrary by itself, for the cases where a warning must decide the exit
// status without an error beside it.
constexpr const char* kWarningOnly = "title\n\n1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1.05\n\n";

constexpr const char* kFindings =
    "atoms.src:3: warning: H (nei 1, zz 1.0, key 1): virial ratio V/T is -1.90476190, off by "
    "9.5e-02 from -2 (tolerance 1e-05)\n"
    "atoms.src:9: error: He (nei 2, zz 2.0, key 1): column 7: value is not a real number: "
    "1.6.8\n";

// GoogleTest builds a new fixture for each test, so a file that one test adds to the directory is
// not seen by another.
class CheckCommandTest : public ::testing::Test {
 protected:
  // Three libraries that differ in their worst finding: atoms.src has an error and a warning,
  // warn.src one warning, and demo.src, with eight entries, none.
  void SetUp() override {
    writeFile(dir / "atoms.src", kLibrary);
    writeFile(dir / "warn.src", kWarningOnly);
    fs::copy_file(test::demoLibrary(), dir / "demo.src");
  }
  TempDir dir;
};

TEST_F(CheckCommandTest, FindingLinesThenTheSummary) {
  const auto result = runTool(dir.path(), "check atoms.src");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  // The entry that could not be read still counts among the 2 entries.
  EXPECT_EQ(result.out, std::string(kFindings) + "1 error, 1 warning in 2 entries of 1 file\n");
}

TEST_F(CheckCommandTest, ExitStatusFollowsTheWorstFinding) {
  // The totals run over all the libraries named: demo.src, warn.src and atoms.src give 8 + 1 + 2 =
  // 11 entries and 0 + 1 + 1 = 2 warnings. The tolerance 0.1 is just wide enough for warn.src,
  // whose ratio is off by 0.095.
  const struct {
    const char* arguments;
    int status;
    const char* summary;  // the last line of standard output
  } cases[] = {
      {"check demo.src", 0, "0 errors, 0 warnings in 8 entries of 1 file\n"},
      {"check warn.src", 1, "0 errors, 1 warning in 1 entry of 1 file\n"},
      {"check warn.src --virial-tolerance 0.1", 0, "0 errors, 0 warnings in 1 entry of 1 file\n"},
      {"check demo.src warn.src atoms.src", 1, "1 error, 2 warnings in 11 entries of 3 files\n"},
      // --fail-on error: warnings alone pass, an error still fails.
      {"check warn.src --fail-on error", 0, "0 errors, 1 warning in 1 entry of 1 file\n"},
      {"check warn.src atoms.src --fail-on error", 1,
       "1 error, 2 warnings in 3 entries of 2 files\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, "");
    // Must come before the substr below: the sizes are unsigned, so a shorter output would make
    // the start position wrap round.
    ASSERT_GE(result.out.size(), std::string(c.summary).size());
    EXPECT_EQ(result.out.substr(result.out.size() - std::string(c.summary).size()), c.summary);
  }
}

// A library that cannot be opened is named on standard error; the others are
// still checked, and the exit status is 3.
TEST_F(CheckCommandTest, UnreadableLibrariesAndUsageErrors) {
  // Gives "check folder" a path that exists and opens differently from a missing one.
  fs::create_directory(dir / "folder");
  const struct {
    const char* arguments;
    int status;
    const char* err;  // the start of standard error
  } cases[] = {
      {"check missing.src warn.src", 3, "stotab check: missing.src: "},
      {"check folder", 3, "stotab check: folder: is a directory\n"},
      {"check", 2, "stotab check: LIBRARY is required\n"},
      {"check warn.src --jobs 0", 2, "stotab check: "},
      {"check warn.src --norm-tolerance -1", 2, "stotab check: "},
      {"check warn.src --bogus", 2, "stotab check: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.status, c.status);
    // rfind from position 0 can match only there, so this tests the start of the text and leaves
    // the rest of the message free.
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
  }
  // The warning of warn.src comes first on standard output, so the missing file before it stopped
  // nothing; its status 3 outranks the 1 that the warning alone would give.
  EXPECT_EQ(runTool(dir.path(), "check missing.src warn.src").out.find("warn.src:3: warning: "),
            0u);
}

// A header that cannot be read ends the check of the file, and its reading:
// a pipe that sends that header and never ends is not waited for.
TEST_F(CheckCommandTest, ALibraryIsReadOnlyAsFarAsTheScanLooks) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::atomic<bool> done{false};
  // Opening a pipe for writing blocks until a reader opens it, so this needs its own thread while
  // the tool runs on the main one. The descriptor stays open until `done` is set; closing it
  // sooner would give the tool an end of file and hide a read that goes too far.
  std::thread writer([&] {
    const int fd = ::open((dir / "pipe").c_str(), O_WRONLY);
    const std::string text = "title\nc comment\n\n2 x 0 2.0 1\n";
    (void)!::write(fd, text.data(), text.size());
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(fd);
  });
  test::RunOptions options;
  options.arguments = "check pipe";
  options.timeoutSeconds = 60;  // killed (status 137) if it waits for the end
  const auto result = runTool(dir.path(), options);
  // Set before the join, since the writer loops until it sees this.
  done = true;
  writer.join();
  EXPECT_EQ(result.status, 1);  // an error found
  EXPECT_EQ(result.out.rfind("pipe:4: error: entry at line 4: ", 0), 0u) << result.out;
}

TEST_F(CheckCommandTest, LineEndsOfACarriageReturnAloneAreNamed) {
  writeFile(dir / "cr.src", "title\rc comment\r\r2 1 0 2.0 1\r# 1 10 -0.9\r 10 1 1.6\r\r");
  const auto result = runTool(dir.path(), "check cr.src");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "cr.src:1: warning: the library holds no entry: every selection finds no data (its "
            "lines end with a CR alone, which is not a line end here: the whole file reads as "
            "its title line; convert the line ends to LF or CR LF)\n"
            "0 errors, 1 warning in 0 entries of 1 file\n");
}

TEST_F(CheckCommandTest, JsonArrayOfFindingsAndTheSummaryOnStandardError) {
  // With --json the summary moves to standard error, so standard output holds the array alone and
  // can be parsed whole.
  const auto result = runTool(dir.path(), "check atoms.src --json");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "1 error, 1 warning in 2 entries of 1 file\n");
  const nlohmann::json findings = nlohmann::json::parse(result.out);
  ASSERT_EQ(findings.size(), 2u);
  // Compared as parsed values, so the order of the keys and the spacing do not matter. The outer
  // line is that of the fault, 9, and the entry's line is that of its header, 7.
  EXPECT_EQ(findings[1], nlohmann::json::parse(R"({"file": "atoms.src", "line": 9, "column": 7,
      "severity": "error", "entry": {"line": 7, "nei": 2, "zz": 2.0, "key": 1, "symbol": "He"},
      "code": "unreadable", "message": "column 7: value is not a real number: 1.6.8"})"));
  EXPECT_EQ(findings[0]["code"], "virial");
  // A virial ratio belongs to the whole entry, so its column is null rather than left out.
  EXPECT_EQ(findings[0]["column"], nullptr);
  EXPECT_EQ(runTool(dir.path(), "check demo.src --json").out, "[]\n");
}

// The output is in file order whatever the number of threads.
TEST_F(CheckCommandTest, SameOutputForAnyJobCount) {
  std::string library = readFile(dir / "demo.src");
  library += "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1.05\n\n";
  // Appends the demo library again from its first header of the form "3  2  0". The position is
  // searched in `library` but holds for the demo text too, because `library` begins with it; the +
  // 1 steps over the line end.
  library += readFile(dir / "demo.src").substr(library.find("\n  3  2  0") + 1);
  writeFile(dir / "many.src", library);
  const auto one = runTool(dir.path(), "check many.src --jobs 1");
  const auto eight = runTool(dir.path(), "check many.src --jobs 8");
  EXPECT_EQ(one.status, 1);
  // Makes sure there are findings to put in order; two empty reports would agree whatever the
  // threads did.
  EXPECT_NE(one.out.find("repeats the entry at line"), std::string::npos);
  EXPECT_EQ(eight.out, one.out);
  EXPECT_EQ(eight.status, one.status);
}

TEST_F(CheckCommandTest, HelpShowsAnExampleAndTheExitStatuses) {
  const auto result = runTool(dir.path(), "check --help");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("usage: stotab check [OPTIONS] LIBRARY..."), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Example:\n  stotab check "), std::string::npos);
  EXPECT_NE(result.out.find("Exit status: 0 when nothing at or above --fail-on"),
            std::string::npos);
  EXPECT_NE(runTool(dir.path(), "--help").out.find("\n  check "), std::string::npos);
}

}  // namespace
}  // namespace stotab
