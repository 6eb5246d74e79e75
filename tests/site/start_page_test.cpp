// The start page: each element's place in the periodic table, links from the
// elements with entries to their list, and from the list to the entries' pages.

#include <string>

#include <gtest/gtest.h>

#include "site/start_page.h"

namespace stotab {
namespace {

// Places from the IUPAC periodic table (period, group; the lanthanides and
// actinides in their own rows below, La and Ac first).
TEST(StartPage, ElementsStandWhereThePeriodicTablePutsThem) {
  const struct {
    std::int32_t Z;
    int row, column;
  } cases[] = {
      {1, 1, 1},   {2, 1, 18},  {3, 2, 1},   {5, 2, 13},  {10, 2, 18}, {13, 3, 13},
      {19, 4, 1},  {26, 4, 8},  {36, 4, 18}, {54, 5, 18}, {55, 6, 1},  {56, 6, 2},
      {57, 9, 3},  {58, 9, 4},  {71, 9, 17}, {72, 6, 4},  {79, 6, 11}, {86, 6, 18},
      {89, 10, 3}, {103, 10, 17}, {104, 7, 4}, {118, 7, 18}, {0, 0, 0}, {119, 0, 0},
  };
  for (const auto& c : cases) {
    const TablePlace place = periodicTablePlace(c.Z);
    EXPECT_EQ(place.row, c.row) << "Z " << c.Z;
    EXPECT_EQ(place.column, c.column) << "Z " << c.Z;
  }
}

TEST(StartPage, ElementsWithEntriesLinkToTheirEntries) {
  IndexRow iron;
  iron.Z = 26;
  iron.nei = 25;
  iron.key = 2;
  iron.Nspin = 6;
  iron.Ltot = 2;
  iron.shells = {{3, 2, 6}, {4, 0, 1}};
  iron.label = "Fe+";
  iron.name = "Fe+-k2";
  iron.library = "ions.src";
  const std::string page = startPageHtml({{"ions.src", "Ions <1>"}}, {iron}, "tables", false);
  EXPECT_NE(page.find("<a href=\"#Fe\" style=\"grid-row: 4; grid-column: 8\" title=\"Iron, Z = "
                      "26\">Fe</a>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<span style=\"grid-row: 4; grid-column: 9\" title=\"Cobalt, Z = 27\">Co"
                      "</span>"),
            std::string::npos);
  EXPECT_NE(page.find("<h3 id=\"Fe\">Fe, Iron (Z = 26)</h3>\n<ul>\n<li><a href=\"tables/"
                      "Fe+-k2.html\">Fe+ <sup>6</sup>D, key 2</a> (ions.src): 3d<sup>6</sup> "
                      "4s<sup>1</sup></li>\n"),
            std::string::npos);
  EXPECT_NE(page.find("Ions &lt;1&gt;"), std::string::npos);
  EXPECT_EQ(page.find("placeholders"), std::string::npos);
  EXPECT_NE(startPageHtml({}, {}, "tables", true).find("citations on this site are placeholders"),
            std::string::npos);
}

}  // namespace
}  // namespace stotab
