/*
 * Checks the fixed lookups behind the pages: element symbols by nuclear charge, valence shells by
 * electron count, and shell letters by l. The first tests pick values at the edges and outside the
 * tables, where the fallbacks apply; the later ones go through every row, so that a single wrong
 * entry shows. Shells are coded as 10n + l, so 32 is 3d, and one test spells the codes back into
 * text to compare them with the usual notation.
 */
#include "reports/element_tables.h"

#include <algorithm>
#include <string>
#include <string_view>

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
  // A configuration reads nl1, occ1, nl2, occ2, with zeros for an absent second shell. For 24
  // electrons {32, 5, 40, 1} means 3d^5 4s^1, six electrons outside the 18 of the closed core.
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
    // 46 is missing from the range on purpose: its ten outer electrons all sit in 4d, with no 5s
    // shell.
    const bool twoShells = (nei >= 21 && nei <= 30) || (nei >= 39 && nei <= 45) || nei == 47 ||
                           nei == 48;
    // value() throws on an empty result, so a gap anywhere between 1 and 54 fails the test.
    const ValenceConfig config = valenceConfig(nei).value();
    EXPECT_EQ(config.occ2 > 0, twoShells) << "nei = " << nei;
    // The code and the occupation of the second shell must agree, so callers may test either one.
    EXPECT_EQ(config.nl2 != 0, twoShells) << "nei = " << nei;
  }
  // 55 and 118 have element symbols but no configuration; this table ends earlier than the symbol
  // table.
  for (std::int32_t nei : {0, -1, 55, 118}) EXPECT_FALSE(valenceConfig(nei)) << "nei = " << nei;
}

TEST(Letters, TermTitleAndTableLettersWithTheirFallbacks) {
  // Term and title letters stop at l = 5 and then give a blank. Table letters go on to l = 9, the
  // largest l one decimal digit of an nl code can hold, skipping j, and give "?" beyond it.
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

// A symbol as the pages write it: two characters, one letter after a blank.
std::string rightJustified(std::string_view symbol) {
  // The length is capped at 2 because the subtraction is unsigned and would wrap for a longer
  // symbol. "H" gets 2 - 1 = 1 blank, "He" none.
  std::string text(2 - std::min<std::size_t>(symbol.size(), 2), ' ');
  text += symbol;
  return text;
}

// Every row of the element and configuration table, as the table prints it:
// the symbol of Z = index and the valence configuration of N = index electrons
// (shell, then occupation as exponent).
TEST(ConstantTables, EveryRowOfTheTable) {
  const struct {
    std::int32_t index;
    std::string_view symbol;
    std::string_view configuration;
  } rows[] = {
      {1, "H", "1s^1"},
      {2, "He", "1s^2"},
      {3, "Li", "2s^1"},
      {4, "Be", "2s^2"},
      {5, "B", "2p^1"},
      {6, "C", "2p^2"},
      {7, "N", "2p^3"},
      {8, "O", "2p^4"},
      {9, "F", "2p^5"},
      {10, "Ne", "2p^6"},
      {11, "Na", "3s^1"},
      {12, "Mg", "3s^2"},
      {13, "Al", "3p^1"},
      {14, "Si", "3p^2"},
      {15, "P", "3p^3"},
      {16, "S", "3p^4"},
      {17, "Cl", "3p^5"},
      {18, "Ar", "3p^6"},
      {19, "K", "4s^1"},
      {20, "Ca", "4s^2"},
      {21, "Sc", "3d^1 4s^2"},
      {22, "Ti", "3d^2 4s^2"},
      {23, "V", "3d^3 4s^2"},
      {24, "Cr", "3d^5 4s^1"},
      {25, "Mn", "3d^5 4s^2"},
      {26, "Fe", "3d^6 4s^2"},
      {27, "Co", "3d^7 4s^2"},
      {28, "Ni", "3d^8 4s^2"},
      {29, "Cu", "3d^10 4s^1"},
      {30, "Zn", "3d^10 4s^2"},
      {31, "Ga", "4p^1"},
      {32, "Ge", "4p^2"},
      {33, "As", "4p^3"},
      {34, "Se", "4p^4"},
      {35, "Br", "4p^5"},
      {36, "Kr", "4p^6"},
      {37, "Rb", "5s^1"},
      {38, "Sr", "5s^2"},
      {39, "Y", "4d^1 5s^2"},
      {40, "Zr", "4d^2 5s^2"},
      {41, "Nb", "4d^4 5s^1"},
      {42, "Mo", "4d^5 5s^1"},
      {43, "Tc", "4d^5 5s^2"},
      {44, "Ru", "4d^7 5s^1"},
      {45, "Rh", "4d^8 5s^1"},
      {46, "Pd", "4d^10"},
      {47, "Ag", "4d^10 5s^1"},
      {48, "Cd", "4d^10 5s^2"},
      {49, "In", "5p^1"},
      {50, "Sn", "5p^2"},
      {51, "Sb", "5p^3"},
      {52, "Te", "5p^4"},
      {53, "I", "5p^5"},
      {54, "Xe", "5p^6"},
  };
  // The configuration spelled from a table entry: n and the shell letter of
  // each nl code, a second shell only where one is stored.
  const auto spell = [](const ValenceConfig& c) {
    std::string text;
    const auto shell = [&text](std::int32_t nl, std::int32_t occ) {
      text += std::to_string(nl / 10);
      // Holds for l from 0 to 4, which covers the shells in the table; code 42 gives "4" and then
      // "d".
      text += "spdfg"[nl % 10];
      text += '^';
      text += std::to_string(occ);
    };
    shell(c.nl1, c.occ1);
    // Either field being set spells the second shell, so an entry with only one of them filled
    // shows up as a mismatch instead of passing as a single shell.
    if (c.nl2 != 0 || c.occ2 != 0) {
      text += ' ';
      shell(c.nl2, c.occ2);
    }
    return text;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(elementSymbol(row.index), rightJustified(row.symbol));
    const auto config = valenceConfig(row.index);
    // Ends the test before the empty optional would be dereferenced.
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(spell(*config), row.configuration);
  }
}

// The symbols past the table, Z = 55 to 118, in order.
TEST(ConstantTables, EverySymbolPastXenon) {
  const std::string_view symbols[] = {
      "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho",
      "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg",
      "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np",
      "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg",
      "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og",
  };
  std::int32_t Z = 55;
  for (const std::string_view symbol : symbols) {
    EXPECT_EQ(elementSymbol(Z), rightJustified(symbol)) << "Z = " << Z;
    ++Z;
  }
  // The 64 symbols must end exactly at 118, so a symbol left out of the list above is noticed even
  // at its end.
  EXPECT_EQ(Z, 119);
}

}  // namespace
}  // namespace stotab
