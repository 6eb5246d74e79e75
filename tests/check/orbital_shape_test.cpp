// The checks' own measures of an orbital: norms that stay finite where the
// report's overflow, and the radial nodes that catch coefficients exchanged
// between two orbitals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "check/orbital_shape.h"
#include "check_lines.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

// One normalised term of n = 50 and alpha = 2000 under a 1s line: the
// report's norm overflows (its formula is kept), the check's is 1 and finds
// nothing wrong with it.
TEST(OrbitalShape, NormOfAHighTermHasAValue) {
  const std::string findings = checkLines("t\n\n1 2 0 1.0 1\n# 1 10 -0.5\n 500 1 2000\n\n");
  EXPECT_EQ(findings.find("norm"), std::string::npos) << findings;
  EXPECT_EQ(findings.find("nodes"), std::string::npos) << findings;
}

// R on a few points: the nodes between lobes that count, with the weight of
// each lobe r^2 R^2 dr on a grid of unit steps.
TEST(OrbitalShape, RadialNodesCountTheLobesThatHoldWeight) {
  const std::vector<double> r = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    const char* what;
    std::vector<double> R;
    int nodes;
  } cases[] = {
      {"one sign", {1, 2, 3, 2, 1, 0.5, 0.2, 0.1}, 0},
      {"one node", {-1, -2, -1, 1, 3, 2, 1, 0.1}, 1},
      {"two nodes, the last lobe the heaviest", {1, 1, -1, -1, 2, 3, 2, 1}, 2},
      {"a tail turning over beyond the heaviest lobe, far below a hundredth",
       {1, 2, 3, 2, 1, 0.1, -1e-4, -1e-5},
       0},
      {"a lobe beyond the heaviest that holds a tenth counts",
       {1, 3, 3, 1, -1, -0.5, -0.1, -0.01},
       1},
      {"a ripple at the nucleus below 1e-7 of the weight", {-1e-6, 1, 2, 3, 2, 1, 0.5, 0.1}, 0},
      {"zeros and values that are not finite carry no sign",
       {0, 1, std::nan(""), 2, 0, 1, HUGE_VAL, 0.5},
       0},
      {"nothing at all", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(radialNodes(r, c.R), c.nodes) << c.what;
}

// The 2s and 3s term lines of argon (the shipped library) exchanged under
// their orbital lines: the norms, overlaps, energies and cusps stay as they
// were, and only the nodes tell.
TEST(OrbitalShape, CoefficientsExchangedBetweenTwoSOrbitals) {
  const std::string library = readFile(sourcePath("examples/stotab.src"));
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < library.size();) {
    const std::size_t end = library.find('\n', at);
    lines.push_back(library.substr(at, end - at + 1));
    at = end + 1;
  }
  // Lines from 1 in the file: argon's header at 122, 2s at 134, 3s at 156,
  // each followed by its ten term lines.
  const auto range = [&](int first, int last) {
    std::string text;
    for (int line = first; line <= last; ++line) text += lines[line - 1];
    return text;
  };
  ASSERT_EQ(lines[121].substr(0, 17), " 18  1  0  18.0  ");
  const std::string swapped = "t\n\n" + range(122, 134) + range(157, 166) + range(145, 156) +
                              range(135, 144) + range(167, 178);
  EXPECT_EQ(checkLines(swapped),
            "t.src:15: warning: Ar (nei 18, zz 18.0, key 2): 2s has 2 radial nodes, not n - l - 1 "
            "= 1 (coefficients of another orbital, or a sign slipped)\n"
            "t.src:37: warning: Ar (nei 18, zz 18.0, key 2): 3s has 1 radial node, not n - l - 1 = "
            "2 (coefficients of another orbital, or a sign slipped)\n");
  EXPECT_EQ(checkLines("t\n\n" + range(122, 178)), "");
}

}  // namespace
}  // namespace stotab::test
