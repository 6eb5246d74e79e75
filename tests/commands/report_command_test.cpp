// `stotab report`: one entry's files, byte for byte those of the run without
// arguments for its selection, named as on the site; what it refuses, and
// that a refusal writes nothing.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "broken_library.h"
#include "documented_run.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoLibrary = demoLibrary();
const fs::path kGoldenLibrary = goldenLibrary();

// Reports `arguments` on `library` into DIR/out and checks the two files
// against the run without arguments for `selection`.
void expectReportEqualsRun(const fs::path& library, const std::string& arguments,
                           const std::string& selection, const std::string& name) {
  SCOPED_TRACE(arguments);
  TempDir dir;
  const auto result =
      runTool(dir.path(), "report '" + library.string() + "' " + arguments + " -o out");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "out/" + name + ".htm\nout/" + name + ".out\n");
  const DocumentedRun run = documentedRun(library, selection);
  EXPECT_EQ(readFile(dir / "out" / (name + ".out")), run.out);
  EXPECT_EQ(readFile(dir / "out" / (name + ".htm")), run.htm);
}

TEST(ReportCommand, EveryDemoEntryEqualsTheRunWithoutArguments) {
  int number = 0;
  for (const DemoEntry& entry : kDemoEntries) {
    ++number;
    expectReportEqualsRun(kDemoLibrary, std::string("--select '") + entry.selection + "'",
                          entry.selection, entry.name);
    expectReportEqualsRun(kDemoLibrary, "--entry " + std::to_string(number), entry.selection,
                          entry.name);
  }
}

// The whole-run cases of the report tests: every layout, reference block and
// charge rule, through `report`.
TEST(ReportCommand, GoldenCasesEqualTheirRuns) {
  const struct {
    const char* golden;
    const char* name;
  } cases[] = {
      {"he-key1", "He-k1"},       {"ca2plus-key2", "Ca+2-k2"},   {"kminus-key3", "Ar--k3"},
      {"nine-key50", "Ga+-k50"},  {"eleven-key99", "Nd-2-k99"}, {"eight-key100", "Rb+-k100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const fs::path golden = sourcePath("tests/reports/golden") / c.golden;
    std::string selection = readFile(golden / "stotab.inp");
    selection.erase(selection.find_last_not_of("\r\n") + 1);
    TempDir dir;
    const auto result = runTool(dir.path(), "report '" + kGoldenLibrary.string() +
                                                "' --select '" + selection + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir / (std::string(c.name) + ".out")), readFile(golden / "stotab.out"));
    EXPECT_EQ(readFile(dir / (std::string(c.name) + ".htm")), readFile(golden / "stotab.htm"));
  }
}

// The values are read by the free-form rules of stotab.inp, the entry is found
// within one per cent of zz, and Z comes from the selection's zz as in the run
// (19.9 makes Z 19); the name stays the entry's.
TEST(ReportCommand, SelectionIsReadAsTheRunReadsIt) {
  for (const char* selection : {"18,20.,2", "18 20.1 2", "18 19.9 2", "18 20 2 ignored"}) {
    expectReportEqualsRun(kGoldenLibrary, std::string("--select '") + selection + "'", selection,
                          "Ca+2-k2");
  }
}

// The loader's message is the text report's first line, as in stotab.out;
// its console copy is not shown.
TEST(ReportCommand, OccupationMismatchStartsTheReport) {
  TempDir dir;
  writeFile(dir / "broken.src", kBrokenLibrary);
  expectReportEqualsRun(dir / "broken.src", "--entry 5", "3 3.0 2", "Li-k2");
  expectReportEqualsRun(dir / "broken.src", "--select '3 3.0 2'", "3 3.0 2", "Li-k2");
  ASSERT_EQ(runTool(dir.path(), "report broken.src --entry 5").status, 0);
  EXPECT_EQ(readFile(dir / "Li-k2.out").rfind(" error wf-table:   nei= 3  .ne.   nsum= 2\r\n"
                                              "     Ne= 3  Z= 3",
                                              0),
            0u);
}

// A repeated entry has the name the site gives it.
TEST(ReportCommand, RepeatedEntryIsNamedAsOnTheSite) {
  TempDir dir;
  writeFile(dir / "broken.src", kBrokenLibrary);
  EXPECT_EQ(runTool(dir.path(), "report broken.src --entry 4").out, "./He-k1-2.htm\n./He-k1-2.out\n");
  // The selection finds the first of the two.
  EXPECT_EQ(runTool(dir.path(), "report broken.src --select '2 2 1'").out,
            "./He-k1.htm\n./He-k1.out\n");
}

TEST(ReportCommand, RefusalsWriteNothing) {
  const struct {
    const char* arguments;
    int status;
    std::string err;  // standard error, or its start when it ends with "..."
  } cases[] = {
      {"--select '2 2.0 2'", 1, kUnreadableFault},
      {"--entry 3", 1, kZeroPowerFault},
      {"--select '5 5.0 1'", 2, "stotab report: no entry of broken.src matches \"5 5.0 1\"\n"},
      {"--entry 6", 2, "stotab report: --entry 6: broken.src has 5 entries\n"},
      {"--select '2 x 1'", 2, "stotab report: --select \"2 x 1\": value is not a real number: x\n"},
      {"--select '2 2.0'", 2,
       "stotab report: --select \"2 2.0\": needs three values: NEI ZZ KEY\n"},
      {"", 2, "stotab report: --select, --entry or --ion is required\n..."},
      {"--select '2 2 1' --entry 1", 2, "stotab report: --select excludes --entry\n..."},
      {"--entry 0", 2, "stotab report: --entry: must be a whole number of 1 or more, not \"0\"\n..."},
      {"--entry 1 --config bad.toml", 2, "stotab report: bad.toml:1: unknown key 'sites'\n"},
      {"--entry 1 -o afile", 3, "stotab report: afile: Not a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    TempDir dir;
    writeFile(dir / "broken.src", kBrokenLibrary);
    writeFile(dir / "bad.toml", "[sites]\n");
    writeFile(dir / "afile", "kept");
    const auto before = readTree(dir.path());
    const auto result = runTool(dir.path(), std::string("report broken.src ") + c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    if (c.err.ends_with("...")) {
      EXPECT_EQ(result.err.rfind(c.err.substr(0, c.err.size() - 3), 0), 0u) << result.err;
    } else {
      EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(readTree(dir.path()), before);
  }
  TempDir dir;
  const auto missing = runTool(dir.path(), "report missing.src --entry 1");
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err.rfind("stotab report: missing.src: ", 0), 0u);
}

// The two files are written together or not at all, and neither may be the
// library (through a link).
TEST(ReportCommand, BothFilesOrNeitherAndNeverTheLibrary) {
  TempDir dir;
  writeFile(dir / "lib.src", readFile(kDemoLibrary));
  fs::create_directory(dir / "out");
  fs::create_symlink("../lib.src", dir / "out/He-k2.out");
  const auto own = runTool(dir.path(), "report lib.src --entry 1 -o out");
  EXPECT_EQ(own.status, 3);
  EXPECT_EQ(own.err, "stotab report: out/He-k2.out: is the same file as lib.src\n");
  EXPECT_EQ(readFile(dir / "lib.src"), readFile(kDemoLibrary));
  EXPECT_FALSE(fs::exists(dir / "out/He-k2.htm"));

  // A full disk under the report: the page, written first, is not kept either.
  fs::remove(dir / "out/He-k2.out");
  if (!makeDevice(dir / "full", SystemDevice::kFull)) {
    GTEST_SKIP() << "no permission to make device nodes";
  }
  fs::create_symlink("../full", dir / "out/He-k2.out");
  const auto full = runTool(dir.path(), "report lib.src --entry 1 -o out");
  EXPECT_EQ(full.status, 3);
  EXPECT_EQ(full.out, "");
  EXPECT_EQ(full.err, "stotab report: out/He-k2.out: No space left on device\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
}

// An interrupted report leaves nothing: the page's temporary file is live
// while the report waits to open a FIFO that has no reader, and SIGINT or
// SIGTERM removes it before the process ends.
TEST(ReportCommand, AnInterruptedReportLeavesNothing) {
  for (int signal : {SIGINT, SIGTERM}) {
    TempDir dir;
    fs::create_directory(dir / "out");
    ASSERT_EQ(::mkfifo((dir / "out/He-k2.out").c_str(), 0600), 0);
    const std::string library = kDemoLibrary.string();
    const std::string out = (dir / "out").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execl(STOTAB_EXE, STOTAB_EXE, "report", library.c_str(), "--entry", "1", "-o",
              out.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Wait (at most 60 s) for the page's temporary file.
    bool started = false;
    for (int i = 0; i < 6000 && !started; ++i) {
      started = std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()) == 2;
      if (!started) ::usleep(10000);
    }
    EXPECT_TRUE(started);
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    // The FIFO alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
  }
}

// The working directory's stotab.* files stay as they are.
TEST(ReportCommand, LeavesTheRunFilesAlone) {
  TempDir dir;
  for (const char* name : {"stotab.inp", "stotab.out", "stotab.htm", "stotab.tmp"}) {
    writeFile(dir / name, std::string("kept ") + name);
  }
  writeFile(dir / "stotab.src", readFile(kDemoLibrary));
  auto expected = readTree(dir.path());
  ASSERT_EQ(runTool(dir.path(), "report stotab.src --select '2 2.0 2'").status, 0);
  const DocumentedRun run = documentedRun(kDemoLibrary, "2 2.0 2");
  expected["He-k2.out"] = run.out;
  expected["He-k2.htm"] = run.htm;
  EXPECT_EQ(readTree(dir.path()), expected);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A config changes the citation texts and nothing else.
TEST(ReportCommand, ConfigSetsTheCitations) {
  TempDir dir;
  writeFile(dir / "site.toml",
            "[rhf_1993]\nfirst_author = \"O'Hara, B.\"\npage = \"https://example.net/rhf/\"\n");
  ASSERT_EQ(runTool(dir.path(), "report '" + kDemoLibrary.string() +
                                    "' --select '10 10 2' --config site.toml")
                .status,
            0);
  const DocumentedRun run = documentedRun(kDemoLibrary, "10 10 2");
  const auto expected = [](const std::string& bytes) {
    return replaced(replaced(replaced(bytes, "First author of the 1993 tables", "O'Hara, B."),
                             "http://www.example.org/rhf-1993/", "https://example.net/rhf/"),
                    "www.example.org/rhf-1993/", "example.net/rhf/");
  };
  EXPECT_NE(expected(run.out), run.out);
  EXPECT_EQ(readFile(dir / "Ne-k2.out"), expected(run.out));
  EXPECT_EQ(readFile(dir / "Ne-k2.htm"), expected(run.htm));
}

TEST(ReportCommand, HelpShowsExamplesAndExitStatuses) {
  TempDir dir;
  const auto result = runTool(dir.path(), "report --help");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("usage: stotab report [OPTIONS] LIBRARY"), std::string::npos);
  EXPECT_NE(result.out.find("Example:\n  stotab report "), std::string::npos);
  EXPECT_NE(result.out.find("counted from 1 in file order"), std::string::npos);
  EXPECT_NE(result.out.find("Exit status: 0 when"), std::string::npos);
  EXPECT_NE(runTool(dir.path(), "--help").out.find("\n  report "), std::string::npos);
}

// Standard output on a full device of the test's own (the full device's
// numbers, 1 7, made with mknod in the test's folder): the paths cannot be
// shown, and the command says so with status 3 rather than 0.
TEST(ReportCommand, StandardOutputThatTakesNothingIsAnError) {
  TempDir dir;
  const fs::path full = dir / "full";
  if (!makeDevice(full, SystemDevice::kFull)) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  RunOptions options;
  options.arguments = "report '" + kDemoLibrary.string() + "' --entry 1 -o pages";
  options.standardOutput = full.string();
  const auto result = runTool(dir.path(), options);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "stotab report: write error on standard output\n");
}

}  // namespace
}  // namespace stotab::test
