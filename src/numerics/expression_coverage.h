#pragma once
// Which state the energy expression of coefficients.h stands for on an
// entry's shells. Its coefficients are those of closed shells, of one open
// shell in its lowest LS term, and of one s electron with an open d shell, all
// spins parallel. Where it is not the energy of a term, this says why: shells
// of l above kLargestCoupledL take part through F^0 alone, a shell of more
// than kLargestPairCountedShell electrons counts q*q pairs, and other open
// shells meet through the configuration average.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/wave_function.h"

namespace stotab {

struct LsTerm {
  std::int32_t Nspin = 1;  // 2S + 1
  std::int32_t Ltot = 0;

  friend bool operator==(const LsTerm&, const LsTerm&) = default;
};

// The lowest LS term of q electrons in a shell of orbital momentum l, by
// Hund's rules (highest spin, then highest L). q within 0..4l+2.
LsTerm lowestTerm(std::int32_t l, std::int32_t q);

struct ExpressionShell {
  std::int32_t nl = 0;
  std::int32_t l = 0;
  std::int32_t q = 0;
};

// How the expression joins the open shells.
enum class OpenShellCoupling {
  Term,          // at most one open shell, or one s electron with an open d shell
  SsAverage,     // just two open s shells: the weighted mean of 3S and 1S
  SpAverage,     // just an open s and an open p shell: the mean of S + 1/2 and S - 1/2
  SameLAverage,  // otherwise, two open shells of equal l: the configuration average
  Average,       // other open shells: the configuration average
};

struct ExpressionCoverage {
  // Open shells in orbital order. Shells without electrons, with an l < 0 or
  // beyond their capacity are no part of it.
  std::vector<ExpressionShell> open;
  // The first shell with electrons of l above kLargestCoupledL, closed or not.
  std::optional<ExpressionShell> uncoupled;
  // Shells whose own pairs the expression counts q*q.
  std::vector<ExpressionShell> squaredPairs;
  OpenShellCoupling coupling = OpenShellCoupling::Term;
  // For SameLAverage: the l of the first two open shells of equal l.
  std::int32_t sameL = 0;
  // The lowest term of the open shells, shell by shell: spins parallel
  // (multiplicities add), then the highest L of each (L adds).
  LsTerm lowest;

  // The term whose energy the expression gives: `lowest`, where no shell is
  // uncoupled, none counts q*q pairs and the open shells couple to a term.
  std::optional<LsTerm> term() const;
};

ExpressionCoverage expressionCoverage(const WaveFunction& wf);

}  // namespace stotab
