// Whole runs of the built tool in a scratch directory: the selection file, the
// closing sequence on standard output, the fatal reports and the file rules.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "numerics/evaluation.h"
#include "support/test_support.h"

namespace stotab {
namespace {

using test::crlf;
using test::readFile;
using test::runTool;
using test::TempDir;
using test::writeFile;

// Helium in four data sets; the occupations add up, so a matching run writes
// no console message.
constexpr const char* kLibrary =
    "Slater-type wave functions, test library\n"
    "c helium in several data sets\n"
    "\n"
    "2 1 0 2.0 1\n"
    "# 2 10 -0.918\n"
    " 10 0.768 1.417\n"
    " 10 0.223 2.377\n"
    "\n"
    "2 1 0 2.0 99\n"
    "# 2 10 -0.918\n"
    " 10 1.0 1.6875\n"
    "\n"
    "2 1 0 2.0 100\n"
    "# 2 10 -0.918\n"
    " 10 1.0 1.6875\n"
    "\n"
    "2 1 0 2.0 101\n"
    "# 2 10 -0.918\n"
    " 10 1.0 1.6875\n"
    "\n"
    "2 1 0 2.0 -5\n"
    "# 2 10 -0.918\n"
    " 10 1.0 1.6875\n"
    "\n";

constexpr const char* kStopLine = "Stop - Program terminated.\r\n";

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(dir / "stotab.src", kLibrary); }

  test::RunResult run(const std::string& selection) {
    writeFile(dir / "stotab.inp", selection);
    return runTool(dir.path());
  }
  std::string out() const { return readFile(dir / "stotab.out"); }
  std::string page() const { return readFile(dir / "stotab.htm"); }

  TempDir dir;
};

TEST_F(RunTest, CleanRunShowsOnlyTheClosingLine) {
  const auto result = run("2 2.0 1\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kStopLine);
  EXPECT_EQ(result.err, "");
  const std::string header =
      "     Ne= 2  Z= 2   Nspin= 1  Ltot= 0  mxtabs= 1   key=    1\r\n\r\n\r\n";
  EXPECT_EQ(out().substr(0, header.size()), header);
}

TEST_F(RunTest, SelectionLayoutsGiveTheSameRun) {
  const auto reference = run("2 2.0 1\n");
  const std::string referenceOut = out();
  const std::string referencePage = page();
  const char* layouts[] = {
      "2,2.,1\n",            // commas
      "2\n\n2.0\n1\n",       // three lines, an empty line between
      "2 2.0 1 7 8\n",       // extra values are never read
      "  2\t2.0 , 1\r\n",    // tabs, blanks around a comma, CR LF
      "2 2.0 1",             // no line end
      "2 2.0 1\nnot read\n"  // later lines are never read
  };
  for (const char* selection : layouts) {
    SCOPED_TRACE(selection);
    const auto result = run(selection);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, reference.out);
    EXPECT_EQ(out(), referenceOut);
    EXPECT_EQ(page(), referencePage);
  }
}

TEST_F(RunTest, SlashLeavesTheRestOfTheSelectionZero) {
  // nei 26, zz 0, key 0: nothing matches, so both loader messages appear,
  // the occupation mismatch first, and the console line is ended twice.
  const auto result = run("26 /\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "error wf-table:   nei=26  .ne.   nsum= 0\r\n"
            "error: no data   nei=26  key=    0  zz=    .0\r\n" +
                std::string(kStopLine) + "\r\n");
  const std::string head = crlf({" error wf-table:   nei=26  .ne.   nsum= 0",
                                 " error: no data   nei=26  key=    0  zz=    .0",
                                 "     Ne=26  Z= 0   Nspin= 0  Ltot= 0  mxtabs= 0   key=    0"});
  EXPECT_EQ(out().substr(0, head.size()), head);
}

TEST_F(RunTest, KeyAloneChoosesThePageLayout) {
  struct Case {
    const char* selection;
    const char* link;
  };
  const Case cases[] = {
      {"2 2.0 100\n", "../hf_excit.htm"},
      {"2 1.99999 101\n", "../hf_excit.htm"},
      {"2 2.0 99\n", "../hf02-18.htm"},
      {"2 2.0 -5\n", "../hf02-18.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    const auto result = run(c.selection);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kStopLine);
    EXPECT_NE(page().find(c.link), std::string::npos);
  }
}

TEST_F(RunTest, ChargeSlightlyBelowAWholeNumberStillCounts) {
  ASSERT_EQ(run("2 1.99999 101\n").status, 0);
  const std::string header = "     Ne= 2  Z= 2   Nspin= 1  Ltot= 0  mxtabs= 1   key=  101\r\n";
  EXPECT_EQ(out().substr(0, header.size()), header);
}

TEST_F(RunTest, WrittenFilesAreCutAtTheirFirstRecord) {
  const std::string stale(5000, '~');
  writeFile(dir / "stotab.out", stale);
  writeFile(dir / "stotab.htm", stale);
  writeFile(dir / "stotab.tmp", stale);
  ASSERT_EQ(run("2 2.0 1\n").status, 0);
  EXPECT_EQ(out().find('~'), std::string::npos);
  EXPECT_EQ(page().find('~'), std::string::npos);
  EXPECT_EQ(readFile(dir / "stotab.tmp").find('~'), std::string::npos);
}

struct FatalCase {
  const char* name;
  const char* selection;  // nullptr: no selection file
  const char* errHead;  // the report up to its cause
};

// Test names and failure messages show the case by its name.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalRunTest : public RunTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalRunTest, ReportsOnStandardErrorAndKeepsTheReport) {
  const FatalCase& c = GetParam();
  if (c.selection != nullptr) writeFile(dir / "stotab.inp", c.selection);
  const auto result = runTool(dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");  // no closing line
  // CR LF, the error line, CR LF, "- " and the cause, CR LF.
  EXPECT_EQ(result.err.rfind(c.errHead, 0), 0u) << result.err;
  EXPECT_GT(result.err.size(), std::string(c.errHead).size() + 2);
  EXPECT_EQ(result.err.substr(result.err.size() - 2), "\r\n");
  EXPECT_EQ(result.err.find("\r\n", std::string(c.errHead).size()), result.err.size() - 2);
  EXPECT_EQ(out(), "");  // created empty: nothing was written to it
}

INSTANTIATE_TEST_SUITE_P(
    Selection, FatalRunTest,
    ::testing::Values(
        FatalCase{"Missing", nullptr, "\r\nrun-time error F1001: OPEN(stotab.inp)\r\n- "},
        FatalCase{"OnlyTwoValues", "26 26.0\n",
                  "\r\nrun-time error F1101: READ(stotab.inp)\r\n- "},
        FatalCase{"Empty", "", "\r\nrun-time error F1101: READ(stotab.inp)\r\n- "},
        FatalCase{"RealForAnInteger", "26.0 26.0 1\n",
                  "\r\nrun-time error F1102: READ(stotab.inp)\r\n- "},
        FatalCase{"TextForAReal", "26 iron 1\n",
                  "\r\nrun-time error F1103: READ(stotab.inp)\r\n- "}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(RunTest, MissingSelectionLeavesAnExistingReportAsItWas) {
  writeFile(dir / "stotab.out", "kept from the last run\r\n");
  const auto result = runTool(dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(out(), "kept from the last run\r\n");
}

// The run takes its evaluation's tables from fresh zero pages in place of
// Evaluation{}: that holds only while every member starts as zero bytes.
TEST(RunMemory, ValueInitialisedEvaluationIsZeroBytes) {
  const auto evaluation = std::make_unique<Evaluation>();
  const auto* bytes = reinterpret_cast<const std::byte*>(evaluation.get());
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(Evaluation), [](std::byte b) { return b == std::byte{0}; }));
}

TEST(CommandLine, HelpVersionAndUsageErrors) {
  TempDir dir;
  const auto help = runTool(dir.path(), "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: stotab", 0), 0u);
  EXPECT_NE(help.out.find("stotab.inp"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  EXPECT_EQ(help.err, "");

  const auto version = runTool(dir.path(), "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("stotab ", 0), 0u);

  for (const char* arguments : {"--bogus", "stotab.inp", "--help --version"}) {
    SCOPED_TRACE(arguments);
    const auto bad = runTool(dir.path(), arguments);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("usage: stotab"), std::string::npos);
  }
  // None of these is a run: no file appears in the directory.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace stotab

namespace stotab {
namespace {

// Terms with principal quantum numbers of +-200000 make every integral between
// the two orbitals call fn with hundreds of thousands of negative arguments.
// The console shows the first 100000 messages and one note, and the run ends
// normally.
TEST(FactorialMessages, StopAfterTheLimitWithANote) {
  TempDir dir;
  writeFile(dir / "stotab.src",
            "absurd library\n\n"
            "4 1 0 4.0 1\n"
            "# 2 10 -1.0\n 2000000 1.0 1.0\n"
            "# 2 20 -1.0\n -2000000 1.0 1.0\n\n");
  writeFile(dir / "stotab.inp", "4 4.0 1\n");
  const auto result = runTool(dir.path());
  EXPECT_EQ(result.status, 0);
  const std::string message = "    error in fn(k) function  k=";
  std::size_t lines = 0;
  std::size_t pos = 0;
  while ((pos = result.out.find("\r\n" + message, pos)) != std::string::npos) {
    ++lines;
    pos += 2;
  }
  EXPECT_EQ(result.out.rfind(message, 0), 0u);  // the first record starts the output
  EXPECT_EQ(lines + 1, 100000u);
  const std::string tail =
      "\r\n    error in fn(k) function: further messages not shown\r\n"
      "Stop - Program terminated.\r\n\r\n";
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
}

}  // namespace
}  // namespace stotab

namespace stotab {
namespace {

// A report that cannot be written (the device is full) ends the run with the
// fatal report: no closing line, status 1.
TEST(FullDisk, RefusedReportWriteIsNotASuccess) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  writeFile(dir / "stotab.src", kLibrary);
  writeFile(dir / "stotab.inp", "2 2.0 1\n");
  std::filesystem::create_symlink("/dev/full", dir / "stotab.out");
  const auto result = runTool(dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("\r\nrun-time error F1303: WRITE(stotab.out)\r\n- ", 0), 0u)
      << result.err;
}

}  // namespace
}  // namespace stotab

namespace stotab {
namespace {

// The charge of the selection reaches the report header as Z.
TEST(SelectionCharge, HeaderShowsTheTruncatedCharge) {
  struct Case {
    const char* zz;
    const char* entryCharge;
    const char* Z;  // as the header's I2 field shows it
  };
  const Case cases[] = {
      {"25.9999", "26.0", "26"}, {"25.9997", "26.0", "25"}, {"0.99999", "1.0", " 1"},
      {"0.9999", "1.0", " 0"},   {"-3.5", "-3.5", "-3"},    {"54.0", "54.0", "54"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zz);
    TempDir dir;
    writeFile(dir / "stotab.src", std::string("charges\n\n1 2 0 ") + c.entryCharge +
                                      " 1\n# 1 10 -0.5\n 10 1.0 1.0\n\n");
    writeFile(dir / "stotab.inp", std::string("1 ") + c.zz + " 1\n");
    ASSERT_EQ(runTool(dir.path()).status, 0);
    const std::string header = std::string("     Ne= 1  Z=") + c.Z +
                               "   Nspin= 2  Ltot= 0  mxtabs= 1   key=    1\r\n";
    EXPECT_EQ(readFile(dir / "stotab.out").substr(0, header.size()), header);
  }
}

}  // namespace
}  // namespace stotab
