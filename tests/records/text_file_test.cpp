// Text files: lines read (LF, CR, a last line without LF), files written
// (created without being emptied, cut at the first record, CR LF), and the
// write, step back and read round trip of an update file.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/fatal.h"
#include "records/free_form.h"
#include "records/text_file.h"
#include "free_form_fixture.h"
#include "support/test_support.h"

namespace stotab {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

std::vector<std::string> readAllLines(TextFile& file) {
  std::vector<std::string> lines;
  std::string line = "stale";
  bool cut = true;
  while (file.readLine(line, 1 << 20, cut)) {
    EXPECT_FALSE(cut);
    lines.push_back(line);
  }
  EXPECT_EQ(line, "");  // cleared at the end of the file
  return lines;
}

TEST(TextFileReading, LinesAndTheirUsableText) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb\n", {"a", "b"}},
      {"a\nlast", {"a", "last"}},  // the last line may lack its LF
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rskipped\nb\r", {"a", "b"}},  // a CR ends the usable text
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\n", {"a"}},
      {"\t x \n", {"\t x "}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {std::string(10000, 'x') + "\ny", {std::string(10000, 'x'), "y"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 20)));
    writeFile(dir / "in.txt", c.bytes);
    TextFile file((dir / "in.txt").string(), TextFile::Mode::Read);
    EXPECT_EQ(readAllLines(file), c.lines);
  }
}

// A reader keeps what it asks for; the rest of a line, however long, is
// skipped, and the next read starts on the following line. A file and a text
// in memory give the same lines.
TEST(TextFileReading, LinesAreKeptUpToWhatTheReaderAsks) {
  const std::string huge(3 * 64 * 1024 + 7, 'h');  // spans several blocks of the buffer
  struct Case {
    std::string bytes;
    std::size_t keep;
    std::vector<std::string> lines;  // "text" or "text|cut"
  };
  const Case cases[] = {
      {"abcdef\nxy\n", 3, {"abc|cut", "xy"}},
      {"abc\nxy", 3, {"abc", "xy"}},                // exactly as long as kept
      {"ab\rcdef\nxy\n", 3, {"ab", "xy"}},          // the CR ends the usable text first
      {"abc\rdef\n", 3, {"abc"}},                   // what follows the CR is not usable text
      {"abcd\r\n\r\n", 3, {"abc|cut", ""}},
      {huge + "\r\n" + huge + "\nlast", 81, {huge.substr(0, 81) + "|cut",
                                             huge.substr(0, 81) + "|cut", "last"}},
      {"x" + huge + "\n", huge.size() + 1, {"x" + huge}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 20)));
    writeFile(dir / "in.txt", c.bytes);
    TextFile file((dir / "in.txt").string(), TextFile::Mode::Read);
    TextLines memory(c.bytes);
    LineSource* const sources[] = {&file, &memory};
    for (LineSource* source : sources) {
      std::vector<std::string> lines;
      std::string text;
      bool cut = false;
      while (source->readLine(text, c.keep, cut)) {
        lines.push_back(cut ? text + "|cut" : text);
        // Nothing more of the line is held than was kept.
        EXPECT_LE(text.capacity(), std::max<std::size_t>(2 * c.keep, 64));
      }
      EXPECT_EQ(lines, c.lines);
    }
  }
}

TEST(TextFileReading, MissingFileIsAFatalOpenReport) {
  TempDir dir;
  const std::string name = (dir / "stotab.inp").string();
  try {
    TextFile file(name, TextFile::Mode::Read);
    ADD_FAILURE() << "opened a missing file";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.number(), errc::kFileNotFound);
    EXPECT_EQ(error.operation(), "OPEN");
    EXPECT_EQ(error.file(), name);
  }
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(TextFileOpening, EachCauseHasItsOwnReport) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink("loop", dir / "loop");
  const struct {
    const char* name;
    TextFile::Mode mode;
    int number;
    const char* cause;
  } cases[] = {
      {"missing", TextFile::Mode::Read, errc::kFileNotFound,
       "file not found: No such file or directory"},
      {"folder", TextFile::Mode::Read, errc::kIsADirectory, "is a directory"},
      {"folder", TextFile::Mode::Write, errc::kIsADirectory, "is a directory"},
      {"folder", TextFile::Mode::Update, errc::kIsADirectory, "is a directory"},
      {"loop", TextFile::Mode::Read, errc::kCannotOpen,
       "cannot open: Too many levels of symbolic links"},
      {"loop", TextFile::Mode::Write, errc::kCannotCreate,
       "cannot open for writing: Too many levels of symbolic links"},
      {"missing/stotab.out", TextFile::Mode::Write, errc::kCannotCreate,
       "cannot open for writing: No such file or directory"},
  };
  for (const auto& c : cases) {
    const std::string name = (dir / c.name).string();
    SCOPED_TRACE(name);
    try {
      TextFile file(name, c.mode);
      ADD_FAILURE() << "opened";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.number(), c.number);
      EXPECT_EQ(error.operation(), "OPEN");
      EXPECT_EQ(error.file(), name);
      EXPECT_EQ(error.cause(), c.cause);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// The lock belongs to one open file: a second opening of the same name, in any
// process, is refused until the first one is closed.
TEST(TextFileLock, HeldUntilTheHolderCloses) {
  TempDir dir;
  const std::string name = (dir / "stotab.out").string();
  auto first = std::make_unique<TextFile>(name, TextFile::Mode::Write);
  TextFile second(name, TextFile::Mode::Write);
  EXPECT_TRUE(first->tryLock());
  EXPECT_FALSE(second.tryLock());
  first->close();
  EXPECT_TRUE(second.tryLock());
}

TEST(TextFileWriting, CreatedWithoutEmptyingAndCutAtTheFirstRecord) {
  for (const TextFile::Mode mode : {TextFile::Mode::Write, TextFile::Mode::Update}) {
    SCOPED_TRACE(mode == TextFile::Mode::Write ? "write" : "update");
    TempDir dir;
    const auto path = dir / "stotab.out";
    {
      TextFile file(path.string(), mode);  // a missing file is created at once
      EXPECT_EQ(readFile(path), "");
    }
    EXPECT_EQ(readFile(path), "");

    const std::string old = "an older and much longer report\r\n" + std::string(500, 'x');
    writeFile(path, old);
    {
      TextFile file(path.string(), mode);  // no record: the old content stays
      file.close();
    }
    EXPECT_EQ(readFile(path), old);

    TextFile file(path.string(), mode);
    EXPECT_EQ(readFile(path), old);
    file.putRecord(" first");
    file.putRecord("");
    file.putRecord("third ");
    file.close();
    EXPECT_EQ(readFile(path), " first\r\n\r\nthird \r\n");
  }
}

TEST(TextFileWriting, FileThatCannotBeCreatedIsAFatalOpenReport) {
  TempDir dir;
  const std::string name = (dir / "missing" / "stotab.out").string();
  try {
    TextFile file(name, TextFile::Mode::Write);
    ADD_FAILURE() << "created a file in a missing directory";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.number(), errc::kCannotCreate);
    EXPECT_EQ(error.operation(), "OPEN");
    EXPECT_EQ(error.file(), name);
  }
}

TEST(TextFileUpdate, WriteStepBackAndReadRoundTrip) {
  // The loader's scratch file: each record is written, read back free-form
  // from its start, and the next record is written after it.
  TempDir dir;
  const auto path = dir / "stotab.tmp";
  writeFile(path, std::string(1000, 'x') + "\n");
  TextFile scratch(path.string(), TextFile::Mode::Update);

  struct Record {
    std::string text;
    std::int64_t start;
    const char* kinds;
    const char* values;
  };
  const std::string orbital = " 2 10 -2.478";
  const std::string term = " 10 0.891 2.477";
  const Record records[] = {
      {orbital + std::string(80 - orbital.size(), ' '), 0, "iir", "2 10 -2.478"},
      {term + std::string(81 - term.size(), ' '), 82, "irr", "10 0.891 2.477"},
      {" 1 20 -0.196" + std::string(68, ' '), 165, "iir", "1 20 -0.196"},
  };
  std::string expected;
  for (const Record& r : records) {
    SCOPED_TRACE(r.text);
    scratch.putRecord(r.text);
    EXPECT_EQ(scratch.lastRecordStart(), r.start);
    scratch.seek(scratch.lastRecordStart());
    EXPECT_EQ(test::readRequest(scratch, r.kinds), (test::Outcome{0, r.values}));
    expected += r.text + "\r\n";
  }
  // Past the last record a read meets the end of the file, and a write after
  // that still goes to the end.
  std::int32_t extra = 0;
  EXPECT_EQ(readValuesWithStatus(scratch, {extra}), kStatusEndOfFile);
  scratch.putRecord("end");
  expected += "end\r\n";
  scratch.close();
  EXPECT_EQ(readFile(path), expected);
}

TEST(TextFileUpdate, ReadingPastAShortRecordIsAnEndOfFile) {
  // A table line with two values: the read runs past the scratch file's last
  // record, also when the file held a longer text before (an older run's
  // records), which must be gone by the time the record is read back.
  TempDir dir;
  const auto path = dir / "stotab.tmp";
  writeFile(path, "  -0.5 an older run's records\r\n  20 1.0 2.0\r\n");
  TextFile scratch(path.string(), TextFile::Mode::Update);
  scratch.putRecord(" 2 10");
  scratch.seek(scratch.lastRecordStart());
  std::int32_t occupation = 0;
  std::int32_t nl = 0;
  double energy = 0.0;
  try {
    readValues(scratch, {occupation, nl, energy});
    ADD_FAILURE() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.number(), errc::kEndOfFile);
    EXPECT_EQ(error.file(), path.string());
  }
  EXPECT_EQ(occupation, 2);
  EXPECT_EQ(nl, 10);
}

}  // namespace
}  // namespace stotab

namespace stotab {
namespace {

// A write the system refuses must end the run, never pass for success:
// whether the buffered record goes out at a flush, at the step back of the
// round trip, or at the close.
TEST(TextFileFailures, RefusedWriteIsFatal) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const struct {
    const char* what;
    TextFile::Mode mode;
    void (*finish)(TextFile&);
  } cases[] = {
      {"flush", TextFile::Mode::Write, [](TextFile& f) { f.flush(); }},
      {"step back", TextFile::Mode::Update, [](TextFile& f) { f.seek(f.lastRecordStart()); }},
      {"close", TextFile::Mode::Write, [](TextFile& f) { f.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextFile full("/dev/full", c.mode);
    full.putRecord("a record the device cannot take");
    try {
      c.finish(full);
      ADD_FAILURE() << "reported success";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.number(), errc::kWriteFailed);
      EXPECT_EQ(e.operation(), "WRITE");
      EXPECT_EQ(e.file(), "/dev/full");
      EXPECT_EQ(e.cause(), "write refused: No space left on device");
    }
  }
}

// A record larger than the buffer is written whole, in order.
TEST(TextFileWriting, RecordsLongerThanTheBuffer) {
  TempDir dir;
  const auto path = dir / "long.out";
  const std::string big(200 * 1024 + 3, 'b');
  TextFile file(path.string(), TextFile::Mode::Update);
  file.putRecord("a");
  file.putRecord(big);
  EXPECT_EQ(file.lastRecordStart(), 3);
  file.putRecord("c");
  file.close();
  EXPECT_EQ(readFile(path), "a\r\n" + big + "\r\nc\r\n");
}

TEST(TextFileFailures, WritingAFileOpenForReadingIsAFault) {
  test::TempDir dir;
  test::writeFile(dir / "input", "text\n");
  TextFile input((dir / "input").string(), TextFile::Mode::Read);
  EXPECT_THROW(input.putRecord("x"), FatalError);
  EXPECT_EQ(test::readFile(dir / "input"), "text\n");
}

}  // namespace
}  // namespace stotab
