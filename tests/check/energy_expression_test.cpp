// Why the report's energy expression differs from the energy of the entry's
// term, in words: configuration and header term in, causes out. The lowest
// terms are Hund's, worked out by hand.

#include <string>

#include <gtest/gtest.h>

#include "check/energy_expression.h"
#include "support/shells.h"

namespace stotab {
namespace {

// Builds an entry from the shells alone and then sets its term, so a case can pair one
// configuration with different terms: 2p2 is asked for as 3P (Nspin 3, Ltot 1) and as 1D (1, 2).
std::string causeOf(const std::string& configuration, std::int32_t Nspin, std::int32_t Ltot) {
  WaveFunction wf = withShells(configuration);
  wf.Nspin = Nspin;
  wf.Ltot = Ltot;
  return expressionCause(wf);
}

// Several causes are joined by "; " with the term that is not the lowest at the end. For 4f1 5d1
// the lowest has parallel spins, Nspin 3, and the largest L, 3 + 2 = 5, hence 3H against the
// header's 1G. The pair counts for 4f14 are 14 * 14 = 196 and 14 * 13 / 2 = 91.
TEST(EnergyExpressionCause, NamesEveryCauseInOrder) {
  const struct {
    const char* configuration;
    std::int32_t Nspin;
    std::int32_t Ltot;
    // The whole text expected, so a change of wording, order or separator in expressionCause has
    // to be repeated here.
    const char* cause;
  } cases[] = {
      {"1s2 2s2 2p2", 3, 1,
       "the report's expression gives this term's energy: its two-electron integrals lose digits "
       "where exponents lie far apart"},
      {"1s2 2s2 2p2", 1, 2,
       "the header's term 1D is not the lowest of 2p2 (3P by Hund's rules)"},
      {"3d5 4s1", 7, 0,
       "the report's expression gives this term's energy: its two-electron integrals lose digits "
       "where exponents lie far apart"},
      {"1s1 2s1", 3, 0,
       "1s1 2s1: the expression gives the weighted mean of the 3S and 1S energies (the s-s "
       "exchange of the configuration average), not the energy of either"},
      {"2s1 2p3", 5, 0,
       "2s1 2p3: the expression gives the weighted mean of the 5S and 3S energies (the s-p "
       "exchange of the configuration average), not the energy of either"},
      {"3s1 3p5", 1, 1,
       "3s1 3p5: the expression gives the weighted mean of the 3P and 1P energies (the s-p "
       "exchange of the configuration average), not the energy of either; the header's term 1P "
       "is not the lowest of 3s1 3p5 (3P by Hund's rules)"},
      {"2p1 3p1", 3, 2,
       "2p1 3p1: the expression gives the configuration average between two open p shells, not "
       "the energy of a term"},
      {"3d2 4s1 4p1", 5, 4,
       "3d2 4s1 4p1: the expression gives the configuration average between its open shells, "
       "not the energy of a term"},
      {"4f14 5d10", 1, 0,
       "the report's expression has only the F0 terms of f shells (no exchange, no multipole "
       "terms); it counts q*q electron pairs in 4f14 (196 for 91)"},
      {"4f1 5d1 6s2", 1, 4,
       "the report's expression has only the F0 terms of f shells (no exchange, no multipole "
       "terms); the open shells 4f1 5d1 meet through their configuration average, not through "
       "a term; the header's term 1G is not the lowest of 4f1 5d1 (3H by Hund's rules)"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the configuration printed with it tells
  // which case failed; 2p2 stands in two cases, told apart by the texts.
  for (const auto& c : cases) {
    EXPECT_EQ(causeOf(c.configuration, c.Nspin, c.Ltot), c.cause) << c.configuration;
  }
}

}  // namespace
}  // namespace stotab
