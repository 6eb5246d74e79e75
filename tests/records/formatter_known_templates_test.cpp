// Every template the reports, the loader and the numerics write, rendered once
// with items of the kinds its descriptors take: each parses, takes exactly its
// items and gives one record per "/" plus one.

#include <gtest/gtest.h>

#include "formatter_recorder.h"
#include "known_templates.h"
#include "core/fatal.h"

namespace stotab {
namespace {

TEST(FormatterKnownTemplates, AllParseAndTakeTheirItems) {
  for (const auto& t : test::knownTemplates()) {
    try {
      const auto records = test::render(t.format, t.items);
      EXPECT_EQ(records.size(), t.records) << t.format;
    } catch (const FatalError& e) {
      ADD_FAILURE() << t.format << ": " << e.cause();
    }
  }
}

}  // namespace
}  // namespace stotab
