#include "reports/element_tables.h"

#include <gtest/gtest.h>

namespace stotab {
namespace {

TEST(ElementSymbol, TwoCharactersWithOneLetterSymbolsRightJustified) {
  const struct {
    std::int32_t Z;
    std::string_view symbol;
  } cases[] = {
      {1, " H"},  {2, "He"},  {5, " B"},   {6, " C"},   {7, " N"},   {8, " O"},   {9, " F"},
      {15, " P"}, {16, " S"}, {17, "Cl"},  {19, " K"},  {23, " V"},  {26, "Fe"},  {39, " Y"},
      {53, " I"}, {54, "Xe"}, {55, "Cs"},  {74, " W"},  {79, "Au"},  {92, " U"},  {103, "Lr"},
      {118, "Og"}, {0, "??"}, {-1, "??"}, {119, "??"}, {-2147483647 - 1, "??"},
  };
  for (const auto& c : cases) EXPECT_EQ(elementSymbol(c.Z), c.symbol) << "Z = " << c.Z;
}

TEST(ValenceConfig, EntriesByElectronCount) {
  const struct {
    std::int32_t nei;
    ValenceConfig config;
  } cases[] = {
      {1, {10, 1, 0, 0}},   {2, {10, 2, 0, 0}},   {10, {21, 6, 0, 0}},  {18, {31, 6, 0, 0}},
      {20, {40, 2, 0, 0}},  {21, {32, 1, 40, 2}}, {24, {32, 5, 40, 1}}, {29, {32, 10, 40, 1}},
      {30, {32, 10, 40, 2}}, {31, {41, 1, 0, 0}}, {39, {42, 1, 50, 2}}, {41, {42, 4, 50, 1}},
      {45, {42, 8, 50, 1}}, {46, {42, 10, 0, 0}}, {47, {42, 10, 50, 1}}, {48, {42, 10, 50, 2}},
      {54, {51, 6, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto config = valenceConfig(c.nei);
    ASSERT_TRUE(config.has_value()) << "nei = " << c.nei;
    EXPECT_EQ(config->nl1, c.config.nl1) << "nei = " << c.nei;
    EXPECT_EQ(config->occ1, c.config.occ1) << "nei = " << c.nei;
    EXPECT_EQ(config->nl2, c.config.nl2) << "nei = " << c.nei;
    EXPECT_EQ(config->occ2, c.config.occ2) << "nei = " << c.nei;
  }
}

TEST(ValenceConfig, OneShellExactlyWhereTheSecondIsEmptyAndNoEntryOutsideTheTable) {
  // The two-shell entries: 21..30, 39..45, 47, 48; their second shell is the outer s.
  for (std::int32_t nei = 1; nei <= 54; ++nei) {
    const bool twoShells = (nei >= 21 && nei <= 30) || (nei >= 39 && nei <= 45) || nei == 47 ||
                           nei == 48;
    const ValenceConfig config = valenceConfig(nei).value();
    EXPECT_EQ(config.occ2 > 0, twoShells) << "nei = " << nei;
    EXPECT_EQ(config.nl2 != 0, twoShells) << "nei = " << nei;
  }
  for (std::int32_t nei : {0, -1, 55, 118}) EXPECT_FALSE(valenceConfig(nei)) << "nei = " << nei;
}

TEST(Letters, TermTitleAndTableLettersWithTheirFallbacks) {
  const struct {
    std::int32_t value;
    std::string_view term, title, table;
  } cases[] = {
      {0, "S", "s", "s"}, {1, "P", "p", "p"}, {2, "D", "d", "d"}, {3, "F", "f", "f"},
      {4, "G", "g", "g"}, {5, "H", "h", "h"}, {6, " ", " ", "i"}, {7, " ", " ", "k"},
      {8, " ", " ", "l"}, {9, " ", " ", "m"}, {10, " ", " ", "?"}, {-1, " ", " ", "?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(termLetter(c.value), c.term) << c.value;
    EXPECT_EQ(titleShellLetter(c.value), c.title) << c.value;
    EXPECT_EQ(tableShellLetter(c.value), c.table) << c.value;
  }
}

}  // namespace
}  // namespace stotab
