// The split into core and valence orbitals: the default noble-gas rule, an
// explicit set, and the parts adding up to the whole.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "properties_fixture.h"

namespace stotab::test {
namespace {

std::vector<std::int32_t> coreShells(const WaveFunction& wf) {
  std::vector<std::int32_t> nl;
  for (int i : defaultCoreOrbitals(wf)) nl.push_back(wf.tables[i].nl);
  return nl;
}

TEST(CoreValence, DefaultIsTheLargestFilledNobleGasCoreBelowTheElectronCount) {
  const std::map<std::string, std::vector<std::int32_t>> expected = {
      {"He", {}},
      {"Li", {10}},
      {"Be", {10}},
      {"C", {10}},
      {"Ne", {10}},
      {"Ar", {10, 20, 21}},
      {"Cr", {10, 20, 21, 30, 31}},
      {"Nb", {10, 20, 21, 30, 31, 32, 40, 41}}};
  for (const auto& [name, wf] : demoAtoms()) EXPECT_EQ(coreShells(wf), expected.at(name)) << name;
  // 54 electrons in closed shells: the xenon core is not smaller, krypton's
  // is, in the order of the tables.
  EXPECT_EQ(coreShells(heavyWaveFunction()), (std::vector<std::int32_t>{10, 20, 21, 30, 31, 32, 40, 41}));
}

TEST(CoreValence, ACoreShellNotFullyOccupiedFallsBackToASmallerCore) {
  const auto orbital = [](std::int32_t nl, std::int32_t q) { return OrbitalSpec{nl, q, {{nl, 1.0, 2.0}}}; };
  // 1s2 2s2 2p5 3s2 3p6: the neon core has a hole, so only 1s is core.
  const WaveFunction hole = makeWaveFunction(18, {orbital(10, 2), orbital(20, 2), orbital(21, 5), orbital(30, 2), orbital(31, 6)});
  EXPECT_EQ(coreShells(hole), std::vector<std::int32_t>{10});
  // Two 1s tables of one electron each fill the shell between them.
  const WaveFunction split = makeWaveFunction(5, {orbital(10, 1), orbital(10, 1), orbital(20, 2), orbital(21, 1)});
  EXPECT_EQ(defaultCoreOrbitals(split), (std::vector<int>{0, 1}));
  EXPECT_TRUE(defaultCoreOrbitals(makeWaveFunction(1, {orbital(10, 1)})).empty());
}

TEST(CoreValence, PartsAddUpAndAnExplicitSetReplacesTheRule) {
  const WaveFunction ar = demoAtoms()[5].wf;
  PropertyRequest request;
  request.expectations = request.momentum = request.compton = false;
  request.rGrid = {0.0, 0.3, 2.0};
  request.sGrid = {0.0, 0.4};
  const Properties byRule = computeProperties(ar, request);
  EXPECT_EQ(byRule.coreOrbitals, (std::vector<int>{0, 1, 2}));
  for (std::size_t k = 0; k < request.rGrid.size(); ++k) {
    EXPECT_TRUE(relativelyNear(byRule.density.coreDensity[k] + byRule.density.valenceDensity[k], byRule.density.density[k], 1e-15));
  }
  EXPECT_TRUE(relativelyNear(byRule.formFactor.core[0], 10.0, 1e-6));
  EXPECT_TRUE(relativelyNear(byRule.formFactor.valence[0], 8.0, 1e-6));

  request.coreOrbitals = std::vector<int>{0};
  const Properties explicitCore = computeProperties(ar, request);
  EXPECT_EQ(explicitCore.coreOrbitals, std::vector<int>{0});
  EXPECT_TRUE(explicitCore.orbitals[0].core);
  EXPECT_FALSE(explicitCore.orbitals[1].core);
  EXPECT_TRUE(relativelyNear(explicitCore.formFactor.core[0], 2.0, 1e-6));

  const std::vector<std::pair<std::vector<int>, std::string>> bad = {
      {{5}, "orbital 5 is not one of the 5 orbitals"},
      {{-1}, "orbital -1 is not one of the 5 orbitals"},
      {{1, 1}, "orbital 1 is named twice"}};
  for (const auto& [core, message] : bad) {
    EXPECT_EQ(validateCoreOrbitals(ar, core), message);
    request.coreOrbitals = core;
    EXPECT_THROW(computeProperties(ar, request), std::invalid_argument);
  }
  EXPECT_EQ(validateCoreOrbitals(ar, {}), std::nullopt);
}

}  // namespace
}  // namespace stotab::test
