// Text files: lines read (LF, CR, a last line without LF), files written
// (created without being emptied, cut at the first record, CR LF), and the
// write, step back and read round trip of an update file.

#include <filesystem>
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
  // record.
  TempDir dir;
  const auto path = dir / "stotab.tmp";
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

// A write the system refuses must end the run, never pass for success.
TEST(TextFileFailures, RefusedWriteIsFatal) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TextFile full("/dev/full", TextFile::Mode::Write);
  full.putRecord("a record the device cannot take");
  try {
    full.flush();
    ADD_FAILURE() << "flush reported success";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.number(), errc::kWriteFailed);
    EXPECT_EQ(e.operation(), "WRITE");
    EXPECT_EQ(e.file(), "/dev/full");
  }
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
