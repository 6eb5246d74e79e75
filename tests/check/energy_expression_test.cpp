// The state the energy expression stands for, configuration by configuration:
// the term whose energy it gives, or why it gives none.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "check/energy_expression.h"

namespace stotab {
namespace {

// Orbitals from a configuration such as "1s2 2s2 2p6" (occupations may be negative).
WaveFunction withShells(const std::string& configuration) {
  WaveFunction wf;
  std::istringstream shells(configuration);
  std::string shell;
  while (shells >> shell) {
    const std::size_t letter = shell.find_first_of("spdfg");
    const int n = std::stoi(shell.substr(0, letter));
    const int l = static_cast<int>(std::string("spdfg").find(shell[letter]));
    WfTable& table = wf.tables[wf.mxtabs++];
    table.nl = 10 * n + l;
    table.occupation = std::stoi(shell.substr(letter + 1));
  }
  return wf;
}

std::string describe(const std::string& configuration) {
  const ExpressionState state = expressionState(withShells(configuration));
  return state.configuration + ": " + (state.term ? termText(*state.term) : state.why);
}

TEST(EnergyExpression, StandsForTheseTerms) {
  const struct {
    const char* configuration;
    const char* state;
  } cases[] = {
      {"1s2 2s2 2p6 3s2 3p6", "closed shells: 1S"},
      {"1s2 2s1", "2s1: 2S"},
      {"1s2 2s0 2p1", "2p1: 2P"},
      {"1s2 2s2 2p2", "2p2: 3P"},
      {"1s2 2s2 2p3", "2p3: 4S"},
      {"1s2 2s2 2p4", "2p4: 3P"},
      {"1s2 2s2 2p5", "2p5: 2P"},
      {"3d1", "3d1: 2D"},
      {"3d2", "3d2: 3F"},
      {"3d3", "3d3: 4F"},
      {"3d4", "3d4: 5D"},
      {"3d5", "3d5: 6S"},
      {"3d6", "3d6: 5D"},
      {"3d7", "3d7: 4F"},
      {"3d8", "3d8: 3F"},
      {"3d9", "3d9: 2D"},
      // One s electron parallel to the d shell's spins.
      {"3d1 4s1", "3d1 4s1: 3D"},
      {"3p6 3d5 4s1", "3d5 4s1: 7S"},
      {"4d4 5s1", "4d4 5s1: 6D"},
      {"3d6 4s1", "3d6 4s1: 6D"},
      {"3d9 4s1", "3d9 4s1: 3D"},
      {"3d10 4s1", "4s1: 2S"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.configuration), c.state) << c.configuration;
}

TEST(EnergyExpression, GivesNoTermsEnergyForTheseConfigurations) {
  const struct {
    const char* configuration;
    const char* state;
  } cases[] = {
      {"2s1 2p3",
       "2s1 2p3: the expression gives the weighted mean of the 5S and 3S energies (the s-p "
       "exchange of the configuration average), not the energy of either"},
      {"3s1 3p5",
       "3s1 3p5: the expression gives the weighted mean of the 3P and 1P energies (the s-p "
       "exchange of the configuration average), not the energy of either"},
      {"1s1 2s1",
       "1s1 2s1: the expression gives the weighted mean of the 3S and 1S energies (the s-s "
       "exchange of the configuration average), not the energy of either"},
      {"4d1 5p1",
       "4d1 5p1: the expression gives the configuration average between its open shells, not "
       "the energy of a term"},
      {"2p1 3p1",
       "2p1 3p1: the expression gives the configuration average between two open p shells, not "
       "the energy of a term"},
      {"3d2 4s1 4p1",
       "3d2 4s1 4p1: the expression gives the configuration average between its open shells, "
       "not the energy of a term"},
      {"4f14",
       "4f14: the expression has only the F0 terms of f shells (no exchange, no multipole "
       "terms): it is no state's energy"},
      {"2p7", "2p7: p shells hold at most 6 electrons"},
      {"2p-1", "2p-1: a negative occupation"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.configuration), c.state) << c.configuration;
}

}  // namespace
}  // namespace stotab
