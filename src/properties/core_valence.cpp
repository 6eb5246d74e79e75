// Which orbitals count as core: by default those of a noble-gas core.

#include <algorithm>
#include <array>
#include <set>
#include <span>

#include "properties/properties.h"

namespace stotab {

namespace {

struct NobleGasCore {
  std::int32_t electrons;
  int shellCount;  // the first shellCount entries of kCoreShells
};

// The shells in the order the noble gases fill them.
constexpr std::array<std::int32_t, 15> kCoreShells = {10, 20, 21, 30, 31, 32, 40, 41,
                                                      42, 50, 51, 43, 52, 60, 61};
// He, Ne, Ar, Kr, Xe, Rn, largest first.
constexpr std::array<NobleGasCore, 6> kNobleGasCores = {{{86, 15}, {54, 11}, {36, 8}, {18, 5}, {10, 3}, {2, 1}}};

}  // namespace

std::vector<int> defaultCoreOrbitals(const WaveFunction& wf) {
  const int orbitals = orbitalCount(wf);
  std::int64_t electrons = 0;
  for (int i = 0; i < orbitals; ++i) electrons += wf.tables[i].occupation;
  for (const NobleGasCore& core : kNobleGasCores) {
    if (core.electrons >= electrons) continue;
    const std::span<const std::int32_t> shells(kCoreShells.data(), static_cast<std::size_t>(core.shellCount));
    // Each shell of the core, held fully occupied: all its electrons in the
    // orbitals of its nl code.
    const bool full = std::all_of(shells.begin(), shells.end(), [&](std::int32_t nl) {
      std::int64_t held = 0;
      for (int i = 0; i < orbitals; ++i) {
        if (wf.tables[i].nl == nl) held += wf.tables[i].occupation;
      }
      return held == shellCapacity(angularOf(nl));
    });
    if (!full) continue;
    std::vector<int> indices;
    for (int i = 0; i < orbitals; ++i) {
      if (std::find(shells.begin(), shells.end(), wf.tables[i].nl) != shells.end()) indices.push_back(i);
    }
    return indices;
  }
  return {};
}

std::optional<std::string> validateCoreOrbitals(const WaveFunction& wf, const std::vector<int>& core) {
  std::set<int> seen;
  for (int index : core) {
    if (index < 0 || index >= orbitalCount(wf)) {
      return "orbital " + std::to_string(index) + " is not one of the " + std::to_string(orbitalCount(wf)) +
             " orbitals";
    }
    if (!seen.insert(index).second) return "orbital " + std::to_string(index) + " is named twice";
  }
  return std::nullopt;
}

}  // namespace stotab
