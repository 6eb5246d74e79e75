// The walk over the repulsion terms of one orbital's row: its order, the
// kinds it is asked for, and which terms are needed. The coefficients of
// 1s2 2p1 by hand: a^0(1s,1s) = 1 (one pair), a^0(2p,1s) = 2 * 1, b^1(2p,1s)
// = -(2 * 1)/6 (the s-p exchange of the average), and none with 2p itself (one
// electron).

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "numerics/repulsion_terms.h"
#include "support/shells.h"

namespace stotab {
namespace {

std::string walk(const WaveFunction& wf, int i, std::optional<RepulsionKind> kind) {
  const std::int32_t l[] = {0, 1};
  std::string text;
  forEachRepulsionTerm(wf, l, i, kind, [&](const RepulsionTerm& term) {
    EXPECT_EQ(term.i, i);
    text += term.kind == RepulsionKind::Coulomb ? "F" : "G";
    text += std::to_string(term.k) + "(" + std::to_string(term.j) + ")";
    if (term.needed) text += "=" + std::to_string(term.coefficient);
    text += ' ';
  });
  return text;
}

TEST(RepulsionTerms, WalkTheRowInTheOrderOfTheFormulas) {
  const WaveFunction wf = withShells("1s2 2p1");
  EXPECT_EQ(walk(wf, 0, std::nullopt), "F0(0)=1.000000 G0(0) ");
  EXPECT_EQ(walk(wf, 1, std::nullopt),
            "F0(0)=2.000000 G0(0) F1(0) G1(0)=-0.333333 F0(1) G0(1) F1(1) G1(1) F2(1) G2(1) ");
  EXPECT_EQ(walk(wf, 1, RepulsionKind::Coulomb), "F0(0)=2.000000 F1(0) F0(1) F1(1) F2(1) ");
  EXPECT_EQ(walk(wf, 1, RepulsionKind::Exchange), "G0(0) G1(0)=-0.333333 G0(1) G1(1) G2(1) ");
}

}  // namespace
}  // namespace stotab
