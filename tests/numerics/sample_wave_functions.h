#pragma once
// Wave functions built in code for the tests and the benchmark.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/wave_function.h"

namespace stotab::test {

struct TermSpec {
  std::int32_t nl;
  double C;
  double alpha;
};

struct OrbitalSpec {
  std::int32_t nl;
  std::int32_t occupation;
  std::vector<TermSpec> terms;
};

// A wave function of the given charge and orbitals (nei = the occupations' sum).
WaveFunction makeWaveFunction(std::int32_t Z, const std::vector<OrbitalSpec>& orbitals);

// Shaped like a 54-electron atom: 1s 2s 2p 3s 3p 3d 4s 4p 4d 5s 5p, closed
// shells; the five s orbitals share 14 terms, the four p 13, the two d 11;
// exponents from 0.9 to 90.
WaveFunction heavyWaveFunction();

// Shaped like a 36-electron atom: 1s 2s 2p 3s 3p 3d 4s 4p; s share 10 terms,
// p 8, d 6.
WaveFunction mediumWaveFunction();

struct NamedWaveFunction {
  std::string name;
  WaveFunction wf;
};

// Regular small atoms and irregular data: terms with n = 0, negative nl codes,
// exponents 0 or negative, orders beyond what the densities support, l >= 4,
// n large enough to make factorials infinite, an orbital without terms.
std::vector<NamedWaveFunction> sampleWaveFunctions();

}  // namespace stotab::test
