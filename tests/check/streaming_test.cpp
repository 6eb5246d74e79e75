// The check reads a library once, entry after entry, on several threads: on a
// library longer than one round of the pool the findings are those of the
// entries in file order, whatever the thread count, and the lines read are
// held only while one of the two readers still needs them.

#include <string>

#include <gtest/gtest.h>

#include "check/line_tee.h"
#include "check_lines.h"
#include "records/line_source.h"

namespace stotab::test {
namespace {

// Hydrogen: one normalised 1s term with the exact exponent; nothing to find.
const std::string kHydrogen = "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1\n\n";

// 2500 copies of one entry (more than two rounds of 1024) and one other
// charge after them: every copy after the first repeats the entry at line 3
// (entry k has its header on line 3 + 4k), and lithium's Li+2 entry at the end
// is reached and has nothing to report. Counted by hand from the layout.
TEST(CheckStreaming, LongLibrariesGiveEveryEntrysFindingsInFileOrder) {
  constexpr int kCopies = 2500;
  std::string library = "t\n\n";
  std::string expected;
  for (int k = 0; k < kCopies; ++k) {
    library += kHydrogen;
    if (k > 0) {
      expected += "t.src:" + std::to_string(3 + 4 * k) +
                  ": warning: H (nei 1, zz 1.0, key 1): repeats the entry at line 3 exactly\n";
    }
  }
  library += "1 2 0 3.0 1\n# 1 10 -4.5\n 10 1 3\n\n";
  for (const int jobs : {1, 4}) {
    EXPECT_EQ(checkLines(library, {}, jobs), expected) << jobs << " threads";
  }
}

TEST(LineTee, HoldsTheLinesBetweenItsReaders) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  TextLines source(text);
  LineTee tee(source, 80);
  std::string line;
  bool cut = false;
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(tee.reader(0).readLine(line, 80, cut));
  EXPECT_EQ(line, "line 59");
  EXPECT_EQ(tee.heldLines(), 60u);  // none read by reader 1 yet
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(tee.reader(1).readLine(line, 4, cut));
  EXPECT_EQ(line, "line");  // its own keep: the start of the line, cut
  EXPECT_TRUE(cut);
  EXPECT_EQ(tee.heldLines(), 10u);
  tee.leave(1);
  EXPECT_EQ(tee.heldLines(), 0u);
  EXPECT_FALSE(tee.reader(1).readLine(line, 80, cut));
  for (int i = 60; i < 100; ++i) ASSERT_TRUE(tee.reader(0).readLine(line, 80, cut));
  EXPECT_EQ(line, "line 99");
  EXPECT_EQ(tee.heldLines(), 0u);
  EXPECT_FALSE(tee.reader(0).readLine(line, 80, cut));
}

}  // namespace
}  // namespace stotab::test
