// The templates the tool really writes (collected from its writers, see
// support/template_walk.h): each one renders the items it is written with, and
// the walk reaches the writers' rarer paths.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "core/fatal.h"
#include "formatter_recorder.h"
#include "support/template_walk.h"

namespace stotab {
namespace {

TEST(FormatterToolTemplates, EachRendersTheItemsItIsWrittenWith) {
  const auto& templates = test::templatesOfTheTool();
  ASSERT_FALSE(templates.empty());
  for (const auto& t : templates) {
    try {
      const std::vector<Item> items = t.itemViews();
      EXPECT_FALSE(test::render(t.format, items).empty()) << t.format;
    } catch (const FatalError& e) {
      ADD_FAILURE() << t.format << ": " << e.cause();
    }
  }
}

// A template of each rarer path: the walk must keep reaching them.
TEST(FormatterToolTemplates, TheWalkReachesEveryWriter) {
  const char* fragments[] = {
      "further messages not shown",   // the note after the message limit
      "error in fn(k) function  k=",  // a factorial message
      "error wf-table",               // both loader messages
      "error: no data",
      "(A80)",  // the scratch records
      "(A1,A80)",
      "RELATIVISTIC WAVE FUNCTIONS",  // report and page citations
      "// Velkaro",
      "../hf02-18.htm",  // both index pages of tabulated functions, and the database's
      "../hf19-54.htm",
      "../hf_excit.htm",
      "colspan=5>",   // the widest orbital group the page layout was made for
      "'Z=',I2,",     // both ion lines of each layout
      "' <sup> ',A1,' </sup>'",
      ",20(I1,A1,",   // the database configuration of 20 orbitals
  };
  const auto& templates = test::templatesOfTheTool();
  for (const char* fragment : fragments) {
    const bool found = std::any_of(templates.begin(), templates.end(), [&](const auto& t) {
      return t.format.find(fragment) != std::string::npos;
    });
    EXPECT_TRUE(found) << fragment;
  }
}

}  // namespace
}  // namespace stotab
