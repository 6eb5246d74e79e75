// The output layer: what each kind of target gets, sets committed together,
// temporary files removed on failure, on signals and by later runs, and names
// that reach the same file.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "output/output_files.h"
#include "support/test_support.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a symbolic link reports its own type instead of that of the file it names.
mode_t modeOf(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
  return status.st_mode;
}

// The inode tells a replaced file from one left alone: a rename over the name brings a new number,
// even when the bytes are equal.
ino_t inodeOf(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
  return status.st_ino;
}

// Returns the error text of a failed write, or "written" when nothing was thrown, so a missing
// refusal shows up as a plain string mismatch.
std::string refusal(const fs::path& file) {
  try {
    writeFile(file, "bytes");
  } catch (const OutputError& error) {
    return error.what();
  }
  return "written";
}

TEST(OutputFiles, WritesAndReplacesLeavingNoTemporaryFile) {
  test::TempDir dir;
  writeFile(dir / "page.htm", "first\r\n");
  writeFile(dir / "page.htm", "second, longer\r\n");
  writeFile(dir / "empty.htm", "");
  // A large write goes past the layer's buffer.
  const std::string large(200000, 'x');
  writeFile(dir / "large", large);
  // Comparing the whole tree, not just the three names, makes a leftover temporary file fail the
  // test as an extra entry.
  EXPECT_EQ(test::readTree(dir.path()),
            (std::map<std::string, std::string>{
                {"empty.htm", ""}, {"large", large}, {"page.htm", "second, longer\r\n"}}));
}

TEST(OutputFiles, AReplacedFileIsANewFileWithTheOldMode) {
  test::TempDir dir;
  test::writeFile(dir / "report.out", "old");
  ::chmod((dir / "report.out").c_str(), 0600);
  // The hard link keeps the old inode reachable after the name report.out has moved on to a new
  // one.
  fs::create_hard_link(dir / "report.out", dir / "hard-link");
  writeFile(dir / "report.out", "new");
  EXPECT_EQ(modeOf(dir / "report.out") & 07777, 0600u);
  // Written in place, the other name of the old file would show the new bytes.
  EXPECT_EQ(test::readFile(dir / "hard-link"), "old");
  EXPECT_EQ(test::readFile(dir / "report.out"), "new");

  // A new file gets what open(2) would give it: 0666 less the umask.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  // umask(2) can only be read by setting it, hence the pair of calls above. With a mask of 022 the
  // expected mode is 0644.
  writeFile(dir / "fresh", "x");
  EXPECT_EQ(modeOf(dir / "fresh") & 07777, 0666u & ~mask);
}

TEST(OutputFiles, ALinkStaysAndTheFileItNamesIsReplaced) {
  test::TempDir dir;
  fs::create_directory(dir / "real");
  test::writeFile(dir / "real" / "target", "old");
  fs::create_symlink("real/target", dir / "link");
  fs::create_symlink("link", dir / "link-to-link");
  // Two links must be followed to reach real/target; renaming over the name given would have
  // turned link-to-link into a regular file.
  writeFile(dir / "link-to-link", "new");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_TRUE(fs::is_symlink(dir / "link-to-link"));
  EXPECT_EQ(test::readFile(dir / "real" / "target"), "new");

  // A dangling link makes the file it names.
  fs::create_symlink("real/made", dir / "dangling");
  // Here the last name in the chain does not exist yet, so the write has to create real/made and
  // keep the link.
  writeFile(dir / "dangling", "made");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_EQ(test::readFile(dir / "real" / "made"), "made");
  // The temporary files were made beside the targets, and are gone.
  EXPECT_EQ(test::readTree(dir / "real"),
            (std::map<std::string, std::string>{{"made", "made"}, {"target", "new"}}));

  // Two links naming each other never reach a file; the text expected is the system's message for
  // ELOOP.
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  EXPECT_EQ(refusal(dir / "loop-a"),
            (dir / "loop-a").string() + ": Too many levels of symbolic links");
}

TEST(OutputFiles, DevicesAndPipesAreWrittenDirectly) {
  test::TempDir dir;
  // Making device nodes usually needs privileges, so the test is skipped where that fails.
  if (!test::makeDevice(dir / "null", test::SystemDevice::kNull)) {
    GTEST_SKIP() << "no permission to make device nodes";
  }
  writeFile(dir / "null", "gone");
  EXPECT_TRUE(S_ISCHR(modeOf(dir / "null")));

  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing blocks until a reader opens it, so the reader needs its own thread,
  // started before the write. The string may be read only after join.
  std::thread reader([&] { received = test::readFile(dir / "pipe"); });
  writeFile(dir / "pipe", "through the pipe");
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(S_ISFIFO(modeOf(dir / "pipe")));
  // The device and the pipe, nothing else.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(OutputFiles, OtherKindsOfFileAreRefusedAndLeftAsTheyWere) {
  test::TempDir dir;
  fs::create_directory(dir / "folder");
  EXPECT_EQ(refusal(dir / "folder"), (dir / "folder").string() + ": is a directory");
  EXPECT_TRUE(fs::is_directory(dir / "folder"));

  // Binding a Unix socket creates a file of a kind that is neither regular, nor a directory, a
  // device or a FIFO.
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir / "socket").string();
  // Strictly less, because strcpy also writes the terminating zero into sun_path.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(refusal(dir / "socket"),
            socketPath + ": is not a regular file, a character device or a FIFO");
  EXPECT_TRUE(S_ISSOCK(modeOf(dir / "socket")));
  ::close(listening);

  // A missing parent folder is reported with the full name of the target; the folder is not
  // created on the way.
  EXPECT_EQ(refusal(dir / "missing" / "page.htm"),
            (dir / "missing" / "page.htm").string() + ": No such file or directory");
  // readTree counts neither the empty folder nor the socket, so 0 means that no regular file,
  // temporary or not, was left.
  EXPECT_EQ(test::readTree(dir.path()).size(), 0u);
}

TEST(OutputFiles, ASetIsCommittedWholeOrNotAtAll) {
  test::TempDir dir;
  test::writeFile(dir / "a.htm", "old a");
  if (!test::makeDevice(dir / "full", test::SystemDevice::kFull)) {
    GTEST_SKIP() << "no permission to make device nodes";
  }
  {
    OutputSet set;
    set.add(dir / "a.htm").write("new a");
    set.add(dir / "b.out").write("new b");
    // The two earlier files can be written in full, so this target alone makes the set fail.
    set.add(dir / "full").write("no room");  // a full disk: the write is refused
    // The exception must come from commit: one thrown by add or write above would escape this
    // block and fail the test.
    EXPECT_THROW(set.commit(), OutputError);
  }
  // Removes the device node so that only regular files remain to be compared.
  fs::remove(dir / "full");
  EXPECT_EQ(test::readTree(dir.path()), (std::map<std::string, std::string>{{"a.htm", "old a"}}));

  {
    OutputSet set;
    set.add(dir / "a.htm").write("new a");
    set.add(dir / "b.out").write("new b");
    // Destroyed uncommitted (an exception on the way): nothing changes.
  }
  EXPECT_EQ(test::readTree(dir.path()), (std::map<std::string, std::string>{{"a.htm", "old a"}}));
}

TEST(OutputFiles, TemporaryFilesOfEndedRunsAreRemovedLiveOnesKept) {
  test::TempDir dir;
  // The names follow the layer's pattern: a dot, the target's name, ".stotab-", twelve characters
  // and ".tmp". "short" below has only five characters and so does not match.
  const fs::path stale = dir / ".page.htm.stotab-AbCdEf012345.tmp";
  const fs::path live = dir / ".page.out.stotab-ZyXwVu987654.tmp";
  test::writeFile(stale, "left by an interrupted run");
  test::writeFile(live, "being written");
  test::writeFile(dir / ".page.htm.tmp", "not of this naming");
  test::writeFile(dir / ".x.stotab-short.tmp", "not of this naming");
  const int held = ::open(live.c_str(), O_RDONLY);
  // A flock lock belongs to the open file description, so it also conflicts with another open of
  // the file in this same process. That lets the test play the other writer without a fork.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as its writer holds it
  // An ordinary write to the folder triggers the cleanup; no separate call is needed.
  writeFile(dir / "page.htm", "x");
  ::close(held);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(dir / ".page.htm.tmp"));
  EXPECT_TRUE(fs::exists(dir / ".x.stotab-short.tmp"));
}

// A child process opens a set and waits; the parent kills it and looks at what is left. The pipe
// orders the two: the signal is sent only after the child has reported that both writes were made.
TEST(OutputFiles, ASignalRemovesTheTemporaryFilesAndEndsTheProcess) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    test::TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OutputSet set;
      set.add(dir / "a.htm").write("partial");
      set.add(dir / "b.out").write("partial");
      (void)!::write(ready[1], "r", 1);
      // The child must never leave this loop, or it would go on running the remaining tests as a
      // second copy of the program.
      for (;;) ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // Neither target name exists before commit, so these two entries are temporary files, which
    // proves there was something for the signal to remove.
    EXPECT_EQ(test::readTree(dir.path()).size(), 2u);  // the two temporary files
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The process must die of the signal itself, not exit with a code, so that a parent such as a
    // shell sees the true cause.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(test::readTree(dir.path()).size(), 0u) << "signal " << signal;
    ::close(ready[0]);
    ::close(ready[1]);
  }
}

TEST(OutputFiles, UnchangedFilesAreLeftAlone) {
  test::TempDir dir;
  // The result tells whether the file was written: true here because it did not exist yet.
  EXPECT_TRUE(writeFileIfChanged(dir / "page.htm", "bytes"));
  const ino_t first = inodeOf(dir / "page.htm");
  EXPECT_FALSE(writeFileIfChanged(dir / "page.htm", "bytes"));
  EXPECT_EQ(inodeOf(dir / "page.htm"), first);  // not renamed over
  // Same size, one byte different; longer; shorter.
  for (const char* bytes : {"bytez", "bytes and more", "byte"}) {
    EXPECT_TRUE(writeFileIfChanged(dir / "page.htm", bytes)) << bytes;
    EXPECT_EQ(test::readFile(dir / "page.htm"), bytes);
  }
  fs::create_symlink("page.htm", dir / "link");
  // The last pass of the loop left "byte" in page.htm. The comparison goes through the link, finds
  // equal bytes and leaves both link and file alone.
  EXPECT_FALSE(writeFileIfChanged(dir / "link", "byte"));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
}

TEST(OutputFiles, FoldersAreMadeWhereMissing) {
  test::TempDir dir;
  createFolder(dir / "site" / "tables");
  // A folder that already exists is not an error.
  createFolder(dir / "site" / "tables");
  EXPECT_TRUE(fs::is_directory(dir / "site" / "tables"));
  test::writeFile(dir / "file", "x");
  // An existing regular file is refused, both as the folder itself and as a parent of it.
  EXPECT_THROW(createFolder(dir / "file"), OutputError);
  EXPECT_THROW(createFolder(dir / "file" / "below"), OutputError);
}

// Covers hard links, symbolic links, detours through a folder and names that do not exist yet,
// where the question is which file a write would create.
TEST(SameFile, NamesThatReachOneFileThroughAnyLinks) {
  test::TempDir dir;
  test::writeFile(dir / "lib", "x");
  test::writeFile(dir / "other", "x");
  fs::create_hard_link(dir / "lib", dir / "hard");
  fs::create_symlink("lib", dir / "soft");
  fs::create_symlink("missing.htm", dir / "dangling");
  fs::create_symlink(dir / "missing.htm", dir / "dangling-absolute");
  // The folder must exist for "sub/../lib" to resolve, and it gives missing.htm a second possible
  // place.
  fs::create_directory(dir / "sub");
  const bool devices = test::makeDevice(dir / "null", test::SystemDevice::kNull);
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"lib", "lib", true},
      {"lib", "hard", true},
      {"lib", "soft", true},
      {"lib", "sub/../lib", true},
      {"lib", "other", false},
      {"dangling", "missing.htm", true},          // the link would make that file
      {"dangling", "dangling-absolute", true},
      {"missing.htm", "sub/missing.htm", false},  // same name, other folder
      {"missing.htm", "other.htm", false},
      {"missing.htm", "no-folder/missing.htm", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sameFile(dir / c.a, dir / c.b), c.same) << c.a << " " << c.b;
  }
  if (devices) {
    // A device does not count as the same file even as itself, so several outputs may go to the
    // null device.
    EXPECT_FALSE(sameFile(dir / "null", dir / "null"));
  }

  try {
    // The first list holds the inputs, the second the outputs. The message names the offending
    // output first, then the file it collides with.
    refuseSameFiles({dir / "lib"}, {dir / "out", dir / "soft"});
    ADD_FAILURE() << "not refused";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()),
              (dir / "soft").string() + ": is the same file as " + (dir / "lib").string());
  }
  // Outputs are also checked against each other: with no inputs at all, these two would both
  // create missing.htm.
  EXPECT_THROW(refuseSameFiles({}, {dir / "dangling", dir / "missing.htm"}), OutputError);
  EXPECT_NO_THROW(refuseSameFiles({dir / "lib"}, {dir / "a", dir / "b"}));
}

}  // namespace
}  // namespace stotab
