// Nested repeat counts without data descriptors would make one write run for
// years or fill the memory; the formatter stops such a write with the fatal
// report for a malformed template instead.

#include <gtest/gtest.h>

#include "formatter_recorder.h"
#include "core/fatal.h"

namespace stotab {
namespace {

TEST(FormatterRunaway, EndlessRepeatsWithoutItemsAreMalformed) {
  const char* runaways[] = {
      "(32767(32767(32767('x'))))",           // endless text
      "(32767(32767(32767(1X))),'a')",        // endless pending blanks, then text
      "(32767(32767(32767(/))))",             // endless empty records
      "(I1,32767(32767(32767(32767X,'a'))))"  // after an item, then endless
  };
  for (const char* format : runaways) {
    SCOPED_TRACE(format);
    try {
      test::render(format, {1});
      ADD_FAILURE() << "no fatal report";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.number(), errc::kBadTemplate);
      EXPECT_EQ(e.operation(), "WRITE");
    }
  }
}

TEST(FormatterRunaway, LargeButFiniteWritesStillWork) {
  // 32767 x 32767 steps would trip the guard, but each pass here takes an item.
  std::vector<Item> items(100000, Item(7));
  const auto records = test::render("(32767(32767(I1)))", items);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], std::string(100000, '7'));
  // Wide blanks between items are not limited by the guard either.
  EXPECT_EQ(test::render("(2(30000X,I1))", {1, 2})[0],
            std::string(30000, ' ') + "1" + std::string(30000, ' ') + "2");
}

}  // namespace
}  // namespace stotab
