// Every rule of a published table, each broken in a small copy of a real
// file: nothing is imported, and the problem names the line that breaks it.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "import/configuration.h"
#include "import/element_names.h"
#include "import/published_table.h"
#include "published_tables.h"

namespace stotab::test {
namespace {

// The text up to line `line` (from 1), without it and what follows.
std::string cutBefore(const std::string& text, int line) {
  std::size_t end = 0;
  for (int l = 1; l < line; ++l) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

struct BrokenCopy {
  const char* rule;
  const char* file;
  std::function<std::string(const std::string&)> change;
  std::int64_t line;    // the line the problem names
  const char* message;  // a part of its message
};

std::function<std::string(const std::string&)> change(int line, const char* from, const char* to) {
  return [=](const std::string& text) { return withLineChanged(text, line, from, to); };
}

TEST(TableRules, EachBrokenRuleNamesItsLine) {
  const BrokenCopy cases[] = {
      // Electrons: the configuration against the element and its charge.
      {"electrons", "li.slater", change(1, "2S(1)", "2S(2)"), 1,
       "the configuration holds 4 electrons, LITHIUM has 3 (Z 3)"},
      {"electrons of another element", "ne.slater", change(1, "NEON", "ARGON"), 1,
       "the configuration holds 10 electrons, ARGON has 18"},
      {"electrons of the ion", "fe.cat", change(1, "IRON+", "IRON-"), 1,
       "the configuration holds 25 electrons, IRON- has 27"},
      // Occupations against the capacities, shorthands and cores.
      {"capacity", "c.slater", change(1, "2P(2)", "2P(7)"), 1, "a p shell holds 0 to 6 electrons"},
      {"shorthand", "cr.slater", change(1, "L(8)", "L(6)"), 1,
       "L(6): the closed shell L holds 8 electrons"},
      {"core", "ce.slater", change(1, "[XE]", "[XF]"), 1, "unknown core [XF]"},
      {"shell twice", "ar.slater", change(1, "3P(6)", "3P(6)2S(2)"), 1, "2s is given twice"},
      // The term against the electrons and the open shells.
      {"multiplicity parity", "fe.cat", change(1, "6D", "5D"), 1,
       "term 5D: multiplicity 5 needs an even number of electrons, the configuration holds 25"},
      {"multiplicity", "cr.slater", change(1, "7S", "9S"), 1,
       "needs 8 unpaired electrons, 4s1 3d5 has at most 6"},
      {"L", "ce.slater", change(1, "1G", "1L"), 1, "L = 8 is above 5, the largest L of 5d1 4f1"},
      {"term letter", "he.slater", change(1, ", 1S", ", 1J"), 1, "cannot read the term"},
      // The header lines against the rest.
      {"charge", "cs.slater", change(2, "55.000000", "56.000000"), 2,
       "CHARGE = 56.000000 is not the nuclear charge of CESIUM, 55"},
      {"species", "ce.slater", change(3, "D     F", "F     D"), 3,
       "SYMMETRY SPECIES lists SPFD, the file's blocks are SPDF"},
      {"basis functions", "ce.slater", change(4, "13    10", "12    10"), 4,
       "NUMBER OF BASIS FUNCTIONS: 12 for S, but there are 13 basis functions in the block"},
      {"count of counts", "ce.slater", change(4, "     6", ""), 4,
       "gives 3 counts for 4 symmetry species"},
      {"closed shells", "cs.slater", change(5, "4     2", "4     1"), 5,
       "NUMBER OF CLOSED SHELLS: 1 for D, but there are 2 closed shells"},
      {"open shells", "ce.slater", change(6, "0     0     1", "0     1     1"), 6,
       "NUMBER OF OPEN SHELLS: 1 for P, but there are 0 open shells"},
      {"open-shell occupation", "ce.slater", change(7, "1     1", "2     1"), 7,
       "OPEN SHELL OCCUPATION NUMBER: 2 for D, but there are 1 electrons in the open shell"},
      // Every orbital in its block, with one coefficient in every basis function.
      {"orbital not in its block", "c.slater", change(1, "2P(2)", "3P(2)"), 16,
       "the configuration's 3p2 is not an orbital of the P block"},
      {"orbital not in the configuration", "c.slater", change(1, "2P(2)", "3P(2)"), 16,
       "orbital 2p of the block is not in the configuration"},
      {"block missing", "ne.slater", [](const std::string& t) { return cutBefore(t, 16); }, 1,
       "the configuration's 2p6 has no P block"},
      {"coefficient dropped", "ar.slater", change(9, "     -0.0112280", ""), 9,
       "basis function 1S holds 2 coefficients, the S block has 3 orbitals"},
      {"orbital energy dropped", "ar.slater", change(6, "     -1.2773530", ""), 6,
       "BASIS/ORB.ENERGY holds 2 values, the S block has 3 orbitals"},
      {"basis function of another l", "ar.slater", change(8, "2S", "2P"), 8,
       "basis function 2P in the S block"},
      {"orbital of another l", "ar.slater", change(5, "3S", "3P"), 5,
       "'3P' is not an orbital of the S block"},
      {"exponent", "he.slater", change(9, "3.384356", "-3.384356"), 9,
       "the exponent -3.384356 is not positive"},
      // Numbers, read strictly.
      {"number", "he.slater", change(9, "3.384356", "3.384.356"), 9,
       "the exponent is not a number: 3.384.356"},
      {"coefficient", "he.slater", change(9, "0.0798826", "0.07988z6"), 9,
       "a coefficient is not a number: 0.07988z6"},
      // A number must fit a library line; an n must fit an nl code.
      {"number too long", "he.slater", change(9, "0.0798826", "0.07988260000000000000000000001"), 9,
       "is longer than the 24 characters a number may take in a library line"},
      {"n too large", "c.slater", change(1, "2P(2)", "2000P(2)"), 1, "cannot read a shell at '2000P(2)"},
      // The energies against each other.
      {"E = T + V", "he.slater", change(2, "-2.861679996", "-2.861697996"), 2,
       "E = -2.861697996 is not T + V = -2.861679995"},
      {"V/T", "ar.slater", change(3, "-2.000000000", "-2.000000100"), 3,
       "V/T = -2.000000100 is not V / T = -2.000000000"},
      {"energies missing", "he.slater", change(3, "T =", "X ="), 3, "cannot read 'X = "},
      // The layout.
      {"name", "he.slater", change(1, "HELIUM", "FOOBAR"), 1, "no element is named FOOBAR"},
      {"no term", "he.slater", change(1, ", 1S", " 1S"), 1, "no term after a comma"},
      {"coefficients line", "he.slater", change(4, "EXPANSION", "EXPANSIONS"), 4, "cannot read"},
      {"empty", "he.slater", [](const std::string&) { return std::string(" \n\n"); }, 1,
       "the file is empty"},
  };
  for (const BrokenCopy& c : cases) {
    SCOPED_TRACE(c.rule);
    const TableRead read = readPublishedTable(c.change(publishedTable(c.file)));
    EXPECT_FALSE(read.entry);
    bool found = false;
    std::string problems;
    for (const ImportProblem& problem : read.problems) {
      problems += std::to_string(problem.line) + ": " + problem.message + "\n";
      found = found || (problem.line == c.line && !problem.warning &&
                        problem.message.find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected line " << c.line << ": " << c.message << "\ngot:\n" << problems;
  }
}

// A misspelt name is read as the element nearest to it, with a warning.
TEST(TableRules, MisspeltNamesAreReadWithAWarning) {
  const TableRead read =
      readPublishedTable(withLineChanged(publishedTable("nb.slater"), 1, "NIOBIUM", "NIOBUIM"));
  ASSERT_TRUE(read.entry);
  EXPECT_EQ(read.entry->Z, 41);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_TRUE(read.problems[0].warning);
  EXPECT_EQ(read.problems[0].line, 1);
  EXPECT_EQ(read.problems[0].message, "element name NIOBUIM read as NIOBIUM");
}

// An empty shell of the configuration is an orbital of occupation 0 where its
// block has it, and nothing where the block has not.
TEST(TableRules, EmptyShells) {
  const std::string lithium = publishedTable("li.slater");
  const TableRead ion = readPublishedTable(
      withLineChanged(withLineChanged(lithium, 1, "LITHIUM ", "LITHIUM+"), 1, "2S(1), 2S", "2S(0), 1S"));
  ASSERT_TRUE(ion.entry) << ion.problems.front().message;
  EXPECT_EQ(ion.entry->nei, 2);
  ASSERT_EQ(ion.entry->orbitals.size(), 2u);
  EXPECT_EQ(ion.entry->orbitals[1].nl, 20);
  EXPECT_EQ(ion.entry->orbitals[1].occupation, 0);
  EXPECT_EQ(ion.entry->orbitals[1].energy, "-0.1963228");

  const TableRead helium =
      readPublishedTable(withLineChanged(publishedTable("he.slater"), 1, "1S(2),", "1S(2)2P(0),"));
  ASSERT_TRUE(helium.entry) << helium.problems.front().message;
  EXPECT_EQ(helium.entry->orbitals.size(), 1u);
}

// Z from the periodic table; slips of one or two letters.
TEST(TableRules, ElementNames) {
  const struct {
    const char* name;
    std::int32_t Z;
    bool exact;
  } cases[] = {
      {"HYDROGEN", 1, true},  {"CESIUM", 55, true},   {"CAESIUM", 55, true},
      {"LAWRENCIUM", 103, true}, {"BERYLIUM", 4, false}, {"CESUIM", 55, false},
      {"PRASEODYNIUM", 59, false}, {"FOOBAR", 0, false}, {"IRNO", 0, false},
  };
  for (const auto& c : cases) {
    const NamedElement element = elementNamed(c.name);
    EXPECT_EQ(element.Z, c.Z) << c.name;
    EXPECT_EQ(element.exact, c.exact) << c.name;
  }
}

// Electron counts of the shorthands are those of the noble gases and closed
// shells (He 2, Ne 10, Ar 18, Kr 36, Xe 54, Rn 86; K 2, L 8, M 18, N 32).
TEST(TableRules, ConfigurationShorthands) {
  const struct {
    const char* text;
    std::int64_t electrons;
    std::size_t shells;
  } cases[] = {
      {"[HE]2S(1)", 3, 2},
      {"[NE]3S(2)", 12, 4},
      {"[AR]4S(2)3D(1)", 21, 7},
      {"[KR]5S(1)", 37, 9},
      {"[XE]6S(2)5D(1)4F(1)", 58, 14},
      {"[RN]7S(2)5F(14)6D(0)7P(1)", 103, 19},
      {"K(2)L(8)M(18)N(32)", 60, 10},
      {"1S(2) 2S(2) 2P(6)", 10, 3},
  };
  for (const auto& c : cases) {
    std::string problem;
    const auto shells = readConfiguration(c.text, problem);
    ASSERT_TRUE(shells) << c.text << ": " << problem;
    std::int64_t electrons = 0;
    for (const Shell& shell : *shells) electrons += shell.occupation;
    EXPECT_EQ(electrons, c.electrons) << c.text;
    EXPECT_EQ(shells->size(), c.shells) << c.text;
  }
  // Terms with the letters of L = 0..8 (J left out): 4I has L 6, 5L has L 8.
  EXPECT_EQ(readTerm("4I")->L, 6);
  EXPECT_EQ(readTerm("5L")->L, 8);
  EXPECT_EQ(readTerm("5L")->multiplicity, 5);
  EXPECT_FALSE(readTerm("0S"));
  EXPECT_FALSE(readTerm("S"));
}

}  // namespace
}  // namespace stotab::test
