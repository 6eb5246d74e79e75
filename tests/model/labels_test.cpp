// The labels of an entry: element and charge, configuration, orbitals and
// real values as a user enters them.

#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

#include "model/labels.h"

namespace stotab {
namespace {

WaveFunction atom(std::int32_t nei, std::int32_t Z,
                  std::initializer_list<std::pair<std::int32_t, std::int32_t>> shells = {}) {
  WaveFunction wf;
  wf.nei = nei;
  wf.Z = Z;
  for (const auto& [nl, occupation] : shells) {
    wf.tables[static_cast<std::size_t>(wf.mxtabs)].nl = nl;
    wf.tables[static_cast<std::size_t>(wf.mxtabs++)].occupation = occupation;
  }
  return wf;
}

TEST(IonLabel, SymbolAndCharge) {
  const struct {
    std::int32_t nei, Z;
    const char* label;
  } cases[] = {
      {18, 18, "Ar"},
      {1, 1, "H"},
      {10, 11, "Na+"},
      {24, 26, "Fe+2"},
      {18, 17, "Cl-"},
      {10, 8, "O-2"},
      {2, 54, "Xe+52"},
      {0, 0, "Z0"},
      {58, 58, "Ce"},
      {102, 103, "Lr+"},
      {118, 118, "Og"},
      {119, 119, "Z119"},
      {3, -1, "Z-1-4"},
      // The charge wraps like the 32-bit difference: -2147483648 - 1 is +2147483647.
      {1, -2147483647 - 1, "Z-2147483648+2147483647"},
      // and 0 - (-2147483648) is -2147483648, whose magnitude needs 32 unsigned bits.
      {-2147483647 - 1, 0, "Z0-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ionLabel(atom(c.nei, c.Z)), c.label) << "nei = " << c.nei << ", Z = " << c.Z;
  }
}

TEST(OrbitalLabels, OrbitalsAndConfigurations) {
  const struct {
    std::int32_t nl;
    const char* label;
  } cases[] = {{10, "1s"}, {21, "2p"},   {32, "3d"},   {43, "4f"}, {54, "5g"},
               {79, "7m"}, {100, "10s"}, {-21, "-2?"}, {0, "0s"}};
  for (const auto& c : cases) EXPECT_EQ(orbitalLabel(c.nl), c.label) << c.nl;

  EXPECT_EQ(configurationText(atom(58, 58, {{10, 2}, {43, 1}, {52, 1}, {60, 2}})),
            "1s2 4f1 5d1 6s2");
  EXPECT_EQ(configurationText(atom(0, 1)), "");
}

// The shortest text that reads back as the same double, always with a point
// or an exponent.
TEST(RealText, ShortestRoundTripWithAPointOrExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{18.0, "18.0"},
               {25.75, "25.75"},
               {0.1, "0.1"},
               {1e300, "1e+300"},
               {-0.0, "-0.0"},
               {2000.0, "2000.0"},
               {1.0 / 3.0, "0.3333333333333333"}};
  for (const auto& c : cases) EXPECT_EQ(realText(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace stotab
