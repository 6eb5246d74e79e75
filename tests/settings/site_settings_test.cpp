// The [site] table of the settings: every key sets its output, the others keep
// their defaults, the citations beside it are read as before, and what is
// refused names the file, the line and the key.

#include <string>

#include <gtest/gtest.h>

#include "settings/site_settings.h"

namespace stotab {
namespace {

TEST(SiteSettings, EveryKeySetsItsOutput) {
  const SiteSettings settings = parseSiteSettings(R"([rhf_1993]
first_author = "C. Three"
[site]
json = false
json_orbitals = true
plots = false
r_grid = "0:10:5"
p_grid = "0.1:10:3:log"
s_grid = "0:1:2"
)", "site.toml");
  EXPECT_EQ(settings.citations.rhf1993FirstAuthor, "C. Three");
  EXPECT_FALSE(settings.outputs.json);
  EXPECT_TRUE(settings.outputs.jsonOrbitals);
  EXPECT_FALSE(settings.outputs.plots);
  ASSERT_TRUE(settings.outputs.rGrid && settings.outputs.pGrid && settings.outputs.sGrid);
  EXPECT_EQ(settings.outputs.rGrid->text, "0:10:5");
  EXPECT_EQ(settings.outputs.rGrid->line, 7);
  EXPECT_EQ(settings.outputs.pGrid->text, "0.1:10:3:log");
  EXPECT_EQ(settings.outputs.sGrid->line, 9);

  const SiteSettings none = parseSiteSettings("", "empty.toml");
  EXPECT_TRUE(none.outputs.json);
  EXPECT_FALSE(none.outputs.jsonOrbitals);
  EXPECT_TRUE(none.outputs.plots);
  EXPECT_FALSE(none.outputs.rGrid || none.outputs.pGrid || none.outputs.sGrid);
}

TEST(SiteSettings, RefusedWithTheLineAndTheKey) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[site]\ncolour = true\n", "s.toml:2: unknown key 'site.colour'"},
      {"[site]\njson = \"yes\"\n", "s.toml:2: key 'site.json' must be true or false"},
      {"[site]\nr_grid = 5\n", "s.toml:2: key 'site.r_grid' must be a grid FROM:TO:N[:log] in quotes"},
      {"site = 1\n", "s.toml:1: key 'site' must be a table"},
      // The citations' checks hold for the whole file.
      {"[site]\njson = true\n[other]\n", "s.toml:3: unknown key 'other'"},
  };
  for (const auto& c : cases) {
    try {
      parseSiteSettings(c.text, "s.toml");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SettingsError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace stotab
