// The element table and the letters of angular momenta.

#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "model/angular_letters.h"
#include "model/elements.h"

namespace stotab {
namespace {

// Symbols and names from the IUPAC periodic table (2022): the first and last
// of every period, the one-letter symbols and the names spelt in more than
// one way elsewhere.
TEST(Elements, SymbolsAndNamesOfThePeriodicTable) {
  const struct {
    std::int32_t Z;
    std::string_view symbol, name;
  } cases[] = {
      {1, "H", "Hydrogen"},      {2, "He", "Helium"},         {3, "Li", "Lithium"},
      {10, "Ne", "Neon"},        {11, "Na", "Sodium"},        {13, "Al", "Aluminium"},
      {16, "S", "Sulfur"},       {18, "Ar", "Argon"},         {19, "K", "Potassium"},
      {23, "V", "Vanadium"},     {26, "Fe", "Iron"},          {36, "Kr", "Krypton"},
      {37, "Rb", "Rubidium"},    {39, "Y", "Yttrium"},        {53, "I", "Iodine"},
      {54, "Xe", "Xenon"},       {55, "Cs", "Caesium"},       {58, "Ce", "Cerium"},
      {64, "Gd", "Gadolinium"},  {74, "W", "Tungsten"},       {86, "Rn", "Radon"},
      {87, "Fr", "Francium"},    {91, "Pa", "Protactinium"},  {92, "U", "Uranium"},
      {103, "Lr", "Lawrencium"}, {110, "Ds", "Darmstadtium"}, {113, "Nh", "Nihonium"},
      {117, "Ts", "Tennessine"}, {118, "Og", "Oganesson"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chemicalSymbol(c.Z), c.symbol) << "Z = " << c.Z;
    EXPECT_EQ(elementName(c.Z), c.name) << "Z = " << c.Z;
  }
  for (std::int32_t Z : {0, -1, 119, -2147483647 - 1, 2147483647}) {
    EXPECT_FALSE(isElement(Z)) << Z;
    EXPECT_EQ(chemicalSymbol(Z), "") << Z;
    EXPECT_EQ(elementName(Z), "") << Z;
  }
}

// Every element has its own symbol (a capital, then at most one small
// letter) and its own name: a shifted or doubled row breaks one of these.
TEST(Elements, EverySymbolAndNameIsWellFormedAndDistinct) {
  std::set<std::string_view> symbols, names;
  for (std::int32_t Z = 1; Z <= kElementCount; ++Z) {
    const std::string_view symbol = chemicalSymbol(Z);
    ASSERT_TRUE(symbol.size() == 1 || symbol.size() == 2) << Z;
    EXPECT_TRUE(symbol[0] >= 'A' && symbol[0] <= 'Z') << Z;
    if (symbol.size() == 2) {
      EXPECT_TRUE(symbol[1] >= 'a' && symbol[1] <= 'z') << Z;
    }
    EXPECT_FALSE(elementName(Z).empty()) << Z;
    symbols.insert(symbol);
    names.insert(elementName(Z));
  }
  EXPECT_EQ(symbols.size(), 118u);
  EXPECT_EQ(names.size(), 118u);
}

// The spectroscopic letters: S P D F, then alphabetical from G without J
// (and without the S and P already used), W for L = 17.
TEST(AngularLetters, TermAndShellLettersUpToSeventeen) {
  const std::string_view expected = "SPDFGHIKLMNOQRTUVW";
  for (std::int32_t L = 0; L <= 17; ++L) {
    EXPECT_EQ(termLetterOfL(L), expected.substr(static_cast<std::size_t>(L), 1)) << L;
    const char lower = static_cast<char>(expected[static_cast<std::size_t>(L)] - 'A' + 'a');
    EXPECT_EQ(shellLetterOfL(L), std::string(1, lower)) << L;
  }
  for (std::int32_t L : {-1, 18, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(termLetterOfL(L), "") << L;
    EXPECT_EQ(shellLetterOfL(L), "") << L;
  }
}

TEST(AngularLetters, TermSymbols) {
  const struct {
    std::int32_t multiplicity, L;
    std::string_view symbol;
  } cases[] = {
      {1, 0, "1S"},  {2, 1, "2P"},       {9, 2, "9D"},       {8, 0, "8S"},
      {1, 4, "1G"},  {7, 6, "7I"},       {2, 7, "2K"},       {3, 12, "3Q"},
      {1, 17, "1W"}, {3, 18, "3[L=18]"}, {2, -1, "2[L=-1]"},
  };
  for (const auto& c : cases) EXPECT_EQ(termSymbol(c.multiplicity, c.L), c.symbol) << c.symbol;
}

}  // namespace
}  // namespace stotab
