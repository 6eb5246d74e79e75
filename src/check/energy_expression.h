#pragma once
// Which state the energy expression of the evaluation stands for. Its angular
// coefficients are those of closed shells, of one open p or d shell in its
// lowest LS term, and of one s electron coupled to a d shell with all spins
// parallel; between other open shells they are the configuration average,
// which is no term's energy.

#include <cstdint>
#include <optional>
#include <string>

#include "model/wave_function.h"

namespace stotab {

struct LsTerm {
  std::int32_t Nspin = 1;  // 2S + 1
  std::int32_t Ltot = 0;

  friend bool operator==(const LsTerm&, const LsTerm&) = default;
};

// "3P", "7S"; an L without a letter is written "L=9".
std::string termText(const LsTerm& term);

// The lowest LS term of q electrons in a shell of orbital momentum l, by
// Hund's rules (highest spin, then highest L). q within 0..4l+2.
LsTerm lowestTerm(std::int32_t l, std::int32_t q);

struct ExpressionState {
  // The open shells in library order ("3d5 4s1"), or "closed shells".
  std::string configuration;
  // The term whose energy the expression gives; none when it gives no term's.
  std::optional<LsTerm> term;
  // Without a term: why ("the expression gives the configuration average ...").
  std::string why;
};

// The state of the loaded orbitals (occupied ones only).
ExpressionState expressionState(const WaveFunction& wf);

}  // namespace stotab
