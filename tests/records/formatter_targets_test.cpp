// Where records go: a text file and memory get every record and CR LF; the
// console reads the first character of a record as carriage control and leaves
// the line open.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formatter_recorder.h"
#include "records/console.h"
#include "records/memory_target.h"
#include "records/text_file.h"
#include "support/test_support.h"

namespace stotab {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

struct ConsoleCase {
  const char* name;
  std::vector<const char*> formats;  // one console write each, no items
  const char* shown;                 // standard output before closeConsole
};

// Runs the writes on a fresh console and returns what reached standard
// output, including the line end that close adds.
std::string showOnConsole(const std::vector<const char*>& formats) {
  std::fflush(stdout);
  CaptureStdout();
  Console console;
  for (const char* format : formats) RecordFormatter::write(console, format);
  const bool open = console.lineOpen();
  console.close();
  std::fflush(stdout);
  std::string out = GetCapturedStdout();
  EXPECT_EQ(open, !formats.empty());
  EXPECT_FALSE(console.lineOpen());
  return out;
}

TEST(FormatterConsole, CarriageControlByFirstCharacter) {
  const std::vector<ConsoleCase> cases = {
      {"blank, first record", {"(' first')"}, "first"},
      {"blank after a record", {"(' first')", "(' second')"}, "first\r\nsecond"},
      {"zero, first record", {"('0zero')"}, "\r\nzero"},
      {"zero after a record", {"(' a')", "('0b')"}, "a\r\n\r\nb"},
      {"one, first record", {"('1page')"}, "\r\n\f\r \rpage"},
      {"one after a record", {"(' a')", "('1b')"}, "a\r\n\f\r \rb"},
      {"plus, first record", {"('+over')"}, "\rover"},
      {"plus after a record", {"(' a')", "('+b')"}, "a\rb"},
      {"other character, first record", {"('xyz')"}, "yz"},
      {"other character after a record", {"(' a')", "('xyz')"}, "a\r\nyz"},
      {"empty record, first", {"(1X)"}, ""},
      {"empty record after a record", {"(' a')", "(1X)"}, "a\r\n"},
      {"records of one write", {"(' a',/,'0b',/,'+c')"}, "a\r\n\r\nb\rc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(showOnConsole(c.formats), std::string(c.shown) + "\r\n") << c.name;
  }
}

TEST(FormatterConsole, LoaderMessageStartsWithItsSecondCharacter) {
  std::fflush(stdout);
  CaptureStdout();
  Console console;
  static const RecordTemplate kNoData{"(' error: no data   nei=',I2,'  key=',I5,'  zz=',F6.1)"};
  RecordFormatter::write(console, kNoData, {26, 1, 26.0});
  RecordFormatter::write(console, kNoData, {2, 101, 1.99999});
  std::fflush(stdout);
  EXPECT_EQ(GetCapturedStdout(),
            "error: no data   nei=26  key=    1  zz=  26.0\r\n"
            "error: no data   nei= 2  key=  101  zz=   2.0");
}

TEST(FormatterConsole, RawBytesAndClosingLeaveTheFlagAsItStands) {
  std::fflush(stdout);
  CaptureStdout();
  Console console;
  console.close();  // nothing open: writes nothing
  console.writeBytes("raw\r\n");
  EXPECT_FALSE(console.lineOpen());
  RecordFormatter::write(console, "(' msg')");
  console.writeBytes("\r\nStop\r\n");
  EXPECT_TRUE(console.lineOpen());
  console.close();
  EXPECT_FALSE(console.lineOpen());
  std::fflush(stdout);
  EXPECT_EQ(GetCapturedStdout(), "raw\r\nmsg\r\nStop\r\n\r\n");
}

// Each console keeps its own line: a record on one does not open the other's.
TEST(FormatterConsole, ConsolesKeepTheirOwnLine) {
  std::fflush(stdout);
  CaptureStdout();
  Console first;
  Console second;
  RecordFormatter::write(first, "(' a')");
  RecordFormatter::write(second, "(' b')");
  EXPECT_TRUE(first.lineOpen());
  second.close();
  EXPECT_TRUE(first.lineOpen());
  std::fflush(stdout);
  EXPECT_EQ(GetCapturedStdout(), "ab\r\n");
}

TEST(FormatterFileAndMemoryTargets, RecordsEndWithCrLfAndAreWrittenAsRendered) {
  struct FileCase {
    const char* format;
    std::vector<Item> items;
    std::string bytes;
  };
  const std::string longText(5000, 'y');
  const std::vector<FileCase> cases = {
      {"(1X)", {}, "\r\n"},
      {"(/,/,24X,I1,A1,'-electron',/,14X,'C_j',11X,'a_j')",
       {2, "p"},
       "\r\n\r\n" + std::string(24, ' ') + "2p-electron\r\n" + std::string(14, ' ') + "C_j" +
           std::string(11, ' ') + "a_j\r\n"},
      // No carriage control on files: the first character stays.
      {"('1abc',/,'+x',/,'0')", {}, "1abc\r\n+x\r\n0\r\n"},
      {"(A)", {longText}, longText + "\r\n"},  // no length limit on a record
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const std::string name = (dir / "out.txt").string();
    {
      TextFile file(name, TextFile::Mode::Write);
      RecordFormatter::write(file, c.format, c.items);
      file.close();
    }
    EXPECT_EQ(test::readFile(name), c.bytes) << c.format;
    // Memory holds the bytes a file would.
    MemoryTarget memory;
    RecordFormatter::write(memory, c.format, c.items);
    EXPECT_EQ(memory.bytes(), c.bytes) << c.format;
  }
}

}  // namespace
}  // namespace stotab
