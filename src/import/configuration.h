#pragma once
// The configuration and the term of a published table's first line:
// "K(2)L(8)3S(2)3P(6)4S(1)3D(6)" and "6D". Shorthands stand for closed shells:
// K(2), L(8), M(18), N(32) for the shells of n = 1 to 4, and [HE], [NE],
// [AR], [KR], [XE], [RN] for the noble-gas cores. An empty shell, "5D(0)",
// is a shell with no electrons.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/wave_function.h"

namespace stotab {

struct Shell {
  std::int32_t n = 0;
  std::int32_t l = 0;
  std::int32_t occupation = 0;
};

// The largest principal quantum number read: beyond any table's, and far
// within what an nl code (10 n + l) can hold.
inline constexpr std::int32_t kLargestN = 1000;

// The shells in the order the text gives them, or nullopt with `problem`
// set. Each shell once; occupations within 0..capacity; n above l.
std::optional<std::vector<Shell>> readConfiguration(std::string_view text, std::string& problem);

struct Term {
  std::int32_t multiplicity = 0;  // 2S + 1
  std::int32_t L = 0;
};

// "5D", "4I", "5L": a multiplicity and the letter of an L (S P D F G H I K L
// ..., no J); nullopt when the text is not such a term.
std::optional<Term> readTerm(std::string_view text);

// What the term asks that the shells cannot give: the parity of the
// multiplicity against the electron count, the spin and the L that the open
// shells can reach at most. Empty when the term can be one of the shells'.
std::string termProblem(const Term& term, const std::vector<Shell>& shells);

// "3d6 4s1": the open shells, or "closed shells".
std::string openShellsText(const std::vector<Shell>& shells);

}  // namespace stotab
