// What the energy expression's coefficients stand for, configuration by
// configuration: the term whose energy they give, or how they fall short. The
// terms are the lowest by Hund's rules, worked out by hand (highest spin, then
// m = l, l - 1, ... filled in order).

#include <span>
#include <string>

#include <gtest/gtest.h>

#include "model/angular_letters.h"
#include "numerics/expression_coverage.h"
#include "support/shells.h"

namespace stotab {
namespace {

const char* couplingName(OpenShellCoupling coupling) {
  switch (coupling) {
    case OpenShellCoupling::Term: return "term";
    case OpenShellCoupling::SsAverage: return "s-s average";
    case OpenShellCoupling::SpAverage: return "s-p average";
    case OpenShellCoupling::SameLAverage: return "same-l average";
    case OpenShellCoupling::Average: return "average";
  }
  return "?";
}

std::string describe(const std::string& configuration) {
  const ExpressionCoverage coverage = expressionCoverage(withShells(configuration));
  std::string text = std::to_string(coverage.open.size()) + " open, " +
                     couplingName(coverage.coupling) + ", lowest " +
                     termSymbol(coverage.lowest.Nspin, coverage.lowest.Ltot);
  if (coverage.uncoupled) text += ", F0 only from " + std::to_string(coverage.uncoupled->nl);
  for (const ExpressionShell& shell : coverage.squaredPairs) {
    text += ", q*q in " + std::to_string(shell.nl);
  }
  const std::optional<LsTerm> term = coverage.term();
  text += term ? ": " + termSymbol(term->Nspin, term->Ltot) : ": none";
  return text;
}

struct Case {
  const char* configuration;
  const char* coverage;
};

void expectCoverage(std::span<const Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(describe(c.configuration), c.coverage) << c.configuration;
}

TEST(ExpressionCoverage, GivesTheLowestTermOfOneOpenShellOrOfOneSElectronWithADShell) {
  const Case cases[] = {
      {"1s2 2s2 2p6 3s2 3p6", "0 open, term, lowest 1S: 1S"},
      {"1s2 2s1", "1 open, term, lowest 2S: 2S"},
      {"1s2 2s0 2p1", "1 open, term, lowest 2P: 2P"},
      {"1s2 2s2 2p2", "1 open, term, lowest 3P: 3P"},
      {"1s2 2s2 2p3", "1 open, term, lowest 4S: 4S"},
      {"1s2 2s2 2p4", "1 open, term, lowest 3P: 3P"},
      {"1s2 2s2 2p5", "1 open, term, lowest 2P: 2P"},
      {"3d2", "1 open, term, lowest 3F: 3F"},
      {"3d3", "1 open, term, lowest 4F: 4F"},
      {"3d4", "1 open, term, lowest 5D: 5D"},
      {"3d5", "1 open, term, lowest 6S: 6S"},
      {"3d6", "1 open, term, lowest 5D: 5D"},
      {"3d7", "1 open, term, lowest 4F: 4F"},
      {"3d8", "1 open, term, lowest 3F: 3F"},
      {"3d9", "1 open, term, lowest 2D: 2D"},
      // One s electron parallel to the d shell's spins: S + 1/2, the d shell's L.
      {"3d1 4s1", "2 open, term, lowest 3D: 3D"},
      {"3p6 3d5 4s1", "2 open, term, lowest 7S: 7S"},
      {"4s1 3d6", "2 open, term, lowest 6D: 6D"},
      {"3d10 4s1", "1 open, term, lowest 2S: 2S"},
      // Shells beyond their capacity, negative or empty, are no part of it.
      {"1s2 2p7 3s0 4s-1", "0 open, term, lowest 1S: 1S"},
  };
  expectCoverage(cases);
}

TEST(ExpressionCoverage, SaysWhyItGivesNoTerm) {
  const Case cases[] = {
      {"1s1 2s1", "2 open, s-s average, lowest 3S: none"},
      {"2s1 2p3", "2 open, s-p average, lowest 5S: none"},
      {"3p5 3s1", "2 open, s-p average, lowest 3P: none"},
      {"2p1 3p1", "2 open, same-l average, lowest 3D: none"},
      {"1s1 2s1 2p1", "3 open, same-l average, lowest 4P: none"},
      {"4d1 5p1", "2 open, average, lowest 3F: none"},
      {"3d2 4s1 4p1", "3 open, average, lowest 5G: none"},
      // f shells: F^0 alone, closed or open, and q*q pairs from 11 electrons on.
      {"4f14", "0 open, term, lowest 1S, F0 only from 43, q*q in 43: none"},
      {"4f1 5d1 6s2", "2 open, average, lowest 3H, F0 only from 43: none"},
      {"4f7", "1 open, term, lowest 8S, F0 only from 43: none"},
      {"4f11 5f14", "1 open, term, lowest 4I, F0 only from 43, q*q in 43, q*q in 53: none"},
  };
  expectCoverage(cases);
}

}  // namespace
}  // namespace stotab
