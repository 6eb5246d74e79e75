// The published-energies line of the comment block: written and read back,
// and refused where it cannot be read.

#include <gtest/gtest.h>

#include "library/published_line.h"

namespace stotab {
namespace {

// The numbers go in as text and must appear in the line digit for digit, so the expected string
// also fixes the order and spacing of the fields.
TEST(PublishedLine, WrittenAndReadBack) {
  const std::string line = publishedLine(26, "26.0", 2, "5D", "-1262.443664689", "1262.443664533",
                                         "-2524.887329222");
  EXPECT_EQ(line,
            "c published nei=26 zz=26.0 key=2 term=5D E=-1262.443664689 T=1262.443664533 "
            "V=-2524.887329222");
  ASSERT_TRUE(isPublishedLine(line));
  std::string problem;
  const auto values = readPublishedLine(line, problem);
  // Stops the test here on a refusal, since the checks below dereference values.
  ASSERT_TRUE(values) << problem;
  EXPECT_EQ(values->nei, 26);
  EXPECT_EQ(values->zz, 26.0);
  EXPECT_EQ(values->key, 2);
  EXPECT_EQ(values->term, "5D");
  // Exact comparison: the parsed text must give the same double as the literal.
  EXPECT_EQ(values->E, -1262.443664689);
  EXPECT_EQ(values->T, 1262.443664533);
  EXPECT_EQ(values->V, -2524.887329222);
  EXPECT_EQ(values->textE, "-1262.443664689");
}

TEST(PublishedLine, WhichLinesAndWhatIsRefused) {
  // Recognition needs no values; a bare marker counts, with a capital C too.
  EXPECT_TRUE(isPublishedLine("C published"));
  // The marker must end as a whole word, follow one space, and start in the first column.
  EXPECT_FALSE(isPublishedLine("c publishedx nei=1"));
  EXPECT_FALSE(isPublishedLine("c  published nei=1"));
  EXPECT_FALSE(isPublishedLine(" c published nei=1"));
  const struct {
    const char* line;
    // A fragment that the reported message must contain, not the whole message.
    const char* problem;
  } cases[] = {
      {"c published nei=2 zz=2.0 key=2 term=1S E=-2.86 T=2.86", "no value of V"},
      {"c published nei=2 zz=2.0 key=2 term=1S E=-2.86 T=2.86 V=-5.7 V=1", "V given twice"},
      {"c published nei=2 zz=2.0 key=2 term=1S E=-2.86 T=2.86 V=-5.7 W=1", "cannot read 'W=1'"},
      {"c published nei=2.0 zz=2.0 key=2 term=1S E=-2.86 T=2.86 V=-5.7", "nei: not a number: 2.0"},
      {"c published nei=2 zz=2.0 key=2 term=1S E=-2.8.6 T=2.86 V=-5.7", "E: not a number: -2.8.6"},
      {"c published nei=2 zz=2.0 key=2 term=S E=-2.86 T=2.86 V=-5.7", "term: not a term"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so an earlier message cannot satisfy the search below.
    std::string problem;
    EXPECT_FALSE(readPublishedLine(c.line, problem)) << c.line;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.line << ": " << problem;
  }
}

}  // namespace
}  // namespace stotab
