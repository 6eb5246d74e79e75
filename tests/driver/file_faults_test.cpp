// Whole runs around faults of the files: refused writes, endless lines, a
// second run in the same directory, outputs that name an input, messages that
// must name the real cause, and a standard output that takes nothing. Each
// special file is made by the test; where the system cannot make it the test
// is skipped with a message.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/fatal.h"

#include "support/test_support.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::runTool;
using test::TempDir;
using test::writeFile;

constexpr const char* kLibrary =
    "helium\n"
    "\n"
    "2 1 0 2.0 1\n"
    "# 2 10 -0.918\n"
    " 10 0.768 1.417\n"
    " 10 0.223 2.377\n"
    "\n";
constexpr const char* kSelection = "2 2.0 1\n";
constexpr const char* kStopLine = "Stop - Program terminated.\r\n";

// A run that would loop or grow is stopped instead of taking the machine.
test::RunOptions guarded() {
  test::RunOptions options;
  options.timeoutSeconds = 120;
#ifndef STOTAB_SANITIZED_BUILD
  options.memoryLimitKiB = 1024 * 1024;
#endif
  return options;
}

std::string fatalReport(const std::string& where, const std::string& cause) {
  return "\r\nrun-time error " + where + "\r\n- " + cause + "\r\n";
}

// Every file of a directory with its content (a link is shown as its target).
std::string snapshot(const fs::path& dir) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      entries.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
    } else if (entry.is_regular_file()) {
      entries.push_back(name + ": " + readFile(entry.path()));
    } else {
      entries.push_back(name + " (special)");
    }
  }
  std::sort(entries.begin(), entries.end());
  std::string text;
  for (const std::string& e : entries) text += e + "\n";
  return text;
}

class FileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir / "stotab.src", kLibrary);
    writeFile(dir / "stotab.inp", kSelection);
  }
  TempDir dir;
};

TEST_F(FileFaultTest, RefusedScratchFileEndsTheRunWithItsCause) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_symlink("/dev/full", dir / "stotab.tmp");
  const auto result = runTool(dir.path(), guarded());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, fatalReport("F1303: WRITE(stotab.tmp)",
                                    "write refused: No space left on device"));
}

TEST_F(FileFaultTest, ScratchFileThatCannotStepBackEndsTheRun) {
  if (::mkfifo((dir / "stotab.tmp").c_str(), 0600) != 0) GTEST_SKIP() << "no FIFO here";
  const auto result = runTool(dir.path(), guarded());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, fatalReport("F1111: READ(stotab.tmp)",
                                    "cannot step back to the record just written: Illegal seek"));
}

// The scratch file fills the last free block of a small file system: the
// report names the full device, not an end of file.
TEST_F(FileFaultTest, FullFileSystemIsNamedWhileTheScratchFileIsWritten) {
  if (std::system("unshare --user --map-root-user --mount true > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here (unshare)";
  }
  // Two orbitals of 50 terms: over 8 KB of scratch records.
  std::string library = "big\n\n4 1 0 4.0 1\n";
  for (int t = 1; t <= 2; ++t) {
    library += "# 2 " + std::to_string(10 * t) + " -1.0\n";
    for (int j = 1; j <= 50; ++j) library += " 10 0.1 " + std::to_string(j) + ".5\n";
  }
  writeFile(dir / "stotab.src", library + "\n");
  writeFile(dir / "stotab.inp", "4 4.0 1\n");
  const fs::path mount = dir / "small";
  fs::create_directory(mount);
  // Fill the file system, then free one block for the scratch file.
  const std::string script =
      "mount -t tmpfs -o size=64k none small && cp stotab.src stotab.inp small/ && cd small && "
      "{ cat /dev/zero > filler 2> /dev/null; truncate -s -4096 filler; } && "
      "exec " STOTAB_EXE " > ../stdout 2> ../stderr";
  const std::string command = "cd '" + dir.path().string() +
                              "' && unshare --user --map-root-user --mount sh -c '" + script + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(readFile(dir / "stdout"), "");
  EXPECT_EQ(readFile(dir / "stderr"), fatalReport("F1303: WRITE(stotab.tmp)",
                                                  "write refused: No space left on device"));
}

// A device that never ends its line: the run ends with a report, in constant
// memory, instead of growing until the system refuses it.
TEST_F(FileFaultTest, EndlessLineEndsWithAReport) {
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
  const struct {
    const char* file;
    std::string err;
  } cases[] = {
      {"stotab.src",
       fatalReport("F1109: READ(stotab.src)", "line longer than 2147483647 characters")},
      {"stotab.inp",
       fatalReport("F1108: READ(stotab.inp)",
                   "line too long: values must end within its first 1048576 characters: " +
                       [] {
                         std::string nul;
                         for (int i = 0; i < 40; ++i) nul += "\\x00";
                         return nul;
                       }() +
                       "...")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile(dir / "stotab.src", kLibrary);
    writeFile(dir / "stotab.inp", kSelection);
    fs::remove(dir / c.file);
    fs::create_symlink("/dev/zero", dir / c.file);
    const auto result = runTool(dir.path(), guarded());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
}

// The fixed text written when memory runs out before the run begins is the
// report the run gives when it runs out of memory later.
TEST(OutOfMemoryReport, IsTheRunsReport) {
  EXPECT_EQ(kOutOfMemoryReport, fatalReportText(FatalError(errc::kOutOfMemory, "ALLOCATE", "memory",
                                                           "not enough memory for the run")));
  EXPECT_EQ(kOutOfMemoryReport,
            fatalReport("F1501: ALLOCATE(memory)", "not enough memory for the run"));
}

#ifndef STOTAB_SANITIZED_BUILD
// Under a memory limit, tight or not, a run ends in one of the documented
// ways: it completes, or it gives the fatal report. Some limit lets it start
// and then run out of memory. Limits too small for the program to start at
// all are left out: there the system cannot map the program, or the C++
// runtime and the libraries' static objects cannot be set up, and the process
// dies before any of the tool's code runs. The sweep starts at the smallest
// limit under which "stotab --version" completes, so it follows the program's
// size instead of a fixed guess.
long smallestLimitThatStarts(const fs::path& dir) {
  for (long limit = 256; limit <= 64 * 1024; limit += 256) {
    test::RunOptions options;
    options.arguments = "--version";
    options.memoryLimitKiB = limit;
    options.timeoutSeconds = 60;
    if (runTool(dir, options).status == 0) return limit;
  }
  return 64 * 1024;
}

TEST_F(FileFaultTest, MemoryLimitsNeverCrashTheRun) {
  int outOfMemory = 0;
  for (long limit = smallestLimitThatStarts(dir.path()); limit <= 64 * 1024; limit += 512) {
    SCOPED_TRACE(limit);
    test::RunOptions options;
    options.memoryLimitKiB = limit;
    options.timeoutSeconds = 60;
    const auto result = runTool(dir.path(), options);
    if (result.status == 127) continue;  // the loader could not map the program
    if (result.status == 0) {
      EXPECT_EQ(result.out, kStopLine);
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("\r\nrun-time error F15", 0), 0u) << result.err;
    if (result.err == fatalReport("F1501: ALLOCATE(memory)", "not enough memory for the run")) {
      ++outOfMemory;
    }
  }
  EXPECT_GT(outOfMemory, 0);
}
#endif

// A second process holds the lock on stotab.out: the run refuses to start and
// changes nothing. Once the holder has died, its lock is gone with it.
TEST_F(FileFaultTest, SecondRunIsRefusedWhileTheFirstHoldsTheFiles) {
  const std::string stale = "the first run's report\r\n";
  writeFile(dir / "stotab.out", stale);
  writeFile(dir / "stotab.tmp", "the first run's scratch\r\n");
  writeFile(dir / "stotab.htm", "the first run's page\r\n");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open((dir / "stotab.out").c_str(), O_WRONLY);
    const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char ok = 'n';
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(ok, 'y');

  const std::string before = snapshot(dir.path());
  const auto refused = runTool(dir.path(), guarded());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            fatalReport("F1006: OPEN(stotab.out)", "another run is using these files"));
  EXPECT_EQ(snapshot(dir.path()), before);

  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
  const auto after = runTool(dir.path(), guarded());
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(after.out, kStopLine);
  EXPECT_NE(readFile(dir / "stotab.out"), stale);
}

// An output that names an input or another output ends the run before any
// file is written; links to other files are fine.
TEST_F(FileFaultTest, OutputsThatAliasOtherFilesAreRefused) {
  using Links = std::vector<std::pair<const char*, const char*>>;  // name, target
  const struct {
    const char* what;
    Links links;
    bool hard;
    std::string err;  // empty: the run completes
  } cases[] = {
      {"scratch file on the library", {{"stotab.tmp", "stotab.src"}}, false,
       fatalReport("F1005: OPEN(stotab.tmp)", "stotab.tmp is the same file as stotab.src")},
      {"report on the selection", {{"stotab.out", "stotab.inp"}}, false,
       fatalReport("F1005: OPEN(stotab.out)", "stotab.out is the same file as stotab.inp")},
      {"page on the report, hard link", {{"stotab.htm", "stotab.out"}}, true,
       fatalReport("F1005: OPEN(stotab.htm)", "stotab.htm is the same file as stotab.out")},
      {"page on the library", {{"stotab.htm", "stotab.src"}}, false,
       fatalReport("F1005: OPEN(stotab.htm)", "stotab.htm is the same file as stotab.src")},
      {"page on the scratch file", {{"stotab.htm", "stotab.tmp"}}, false,
       fatalReport("F1005: OPEN(stotab.htm)", "stotab.htm is the same file as stotab.tmp")},
      // The page does not exist yet: opening the report would make it.
      {"report on the page, a dangling link", {{"stotab.out", "stotab.htm"}}, false,
       fatalReport("F1005: OPEN(stotab.htm)", "stotab.htm is the same file as stotab.out")},
      {"report elsewhere", {{"stotab.out", "elsewhere.txt"}}, false, ""},
      {"report and page discarded", {{"stotab.out", "/dev/null"}, {"stotab.htm", "/dev/null"}},
       false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir run;
    writeFile(run / "stotab.src", kLibrary);
    writeFile(run / "stotab.inp", kSelection);
    writeFile(run / "stotab.out", "old report\r\n");
    writeFile(run / "stotab.tmp", "old scratch\r\n");
    writeFile(run / "elsewhere.txt", "old text\r\n");
    for (const auto& [name, target] : c.links) {
      fs::remove(run / name);
      if (c.hard) {
        fs::create_hard_link(run / target, run / name);
      } else {
        fs::create_symlink(target, run / name);
      }
    }
    const std::string before = snapshot(run.path());
    const auto result = runTool(run.path(), guarded());
    if (c.err.empty()) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.out, kStopLine);
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(snapshot(run.path()), before);
  }
}

// The first lines of a report name the real cause of the fault.
TEST_F(FileFaultTest, MessagesNameTheCause) {
  const struct {
    const char* what;
    std::optional<std::string> selection;  // nullopt: made by `special`
    std::optional<std::string> library;
    std::string special;  // "dir:<name>" or "loop:<name>"
    std::string err;
  } cases[] = {
      {"selection is a directory", std::nullopt, kLibrary, "dir:stotab.inp",
       fatalReport("F1004: OPEN(stotab.inp)", "is a directory")},
      {"library is a directory", kSelection, std::nullopt, "dir:stotab.src",
       fatalReport("F1004: OPEN(stotab.src)", "is a directory")},
      {"selection is a loop of links", std::nullopt, kLibrary, "loop:stotab.inp",
       fatalReport("F1003: OPEN(stotab.inp)", "cannot open: Too many levels of symbolic links")},
      {"byte-order mark before the selection", "\xEF\xBB\xBF" "2 2.0 1\n", kLibrary, "",
       fatalReport("F1102: READ(stotab.inp)", "value is not an integer: \\xEF\\xBB\\xBF2")},
      {"NUL in the selection", std::string("2\0 2.0 1\n", 9), kLibrary, "",
       fatalReport("F1102: READ(stotab.inp)", "value is not an integer: 2\\x00")},
      {"backslash in the selection", "2 2.0\\ 1\n", kLibrary, "",
       fatalReport("F1103: READ(stotab.inp)", "value is not a real number: 2.0\\\\")},
      {"unreadable coefficient on library line 5", kSelection,
       "helium\n\n2 1 0 2.0 1\n# 2 10 -0.918\n 10 1.2.3 1.417\n\n", "",
       fatalReport("F1103: READ(stotab.tmp)",
                   "stotab.src line 5: value is not a real number: 1.2.3")},
      {"term line with two values on library line 7, header over two lines", kSelection,
       "helium\nc comment\n\n2 1 0\n 2.0 1\n# 2 10 -0.918\n 10 1.0\n\n", "",
       fatalReport("F1101: READ(stotab.tmp)",
                   "stotab.src line 7: the line holds fewer than three values (end of file)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir run;
    if (c.selection) writeFile(run / "stotab.inp", *c.selection);
    if (c.library) writeFile(run / "stotab.src", *c.library);
    const std::string& special = c.special;
    if (special.rfind("dir:", 0) == 0) fs::create_directory(run / special.substr(4));
    if (special.rfind("loop:", 0) == 0) {
      fs::create_symlink(special.substr(5), run / special.substr(5));
    }
    const auto result = runTool(run.path(), guarded());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(FileFaultTest, UnreadableFileSaysPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: every file is readable";
  fs::permissions(dir / "stotab.inp", fs::perms::none);
  const auto result = runTool(dir.path(), guarded());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, fatalReport("F1003: OPEN(stotab.inp)", "cannot open: Permission denied"));
}

// What could not be written to standard output is not a success.
TEST_F(FileFaultTest, FullStandardOutputIsAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (const char* arguments : {"", "--help", "--version"}) {
    SCOPED_TRACE(arguments);
    test::RunOptions options = guarded();
    options.arguments = arguments;
    options.standardOutput = "/dev/full";
    const auto result = runTool(dir.path(), options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "stotab: write error on standard output: No space left on device\n");
  }
  // The run itself was complete: only its closing line was lost.
  EXPECT_NE(readFile(dir / "stotab.htm").find("</BODY></HTML>"), std::string::npos);
}

}  // namespace
}  // namespace stotab
