#pragma once
// The Slater integrals F^k and G^k between the orbitals of one entry.

#include <memory>
#include <vector>

#include "model/wave_function.h"

namespace stotab::terms {

// F^k(i, j) and G^k(i, j) over one entry's orbitals (i == j allowed), sharing
// the work between orbitals on the same basis (the orbitals of an l block
// usually are): the pair densities of two bases lie on one grid of (power,
// exponent) points, the expectations between two grids are tabulated once per
// k, and every orbital pair on those bases is a contraction of that table.
class TwoElectronIntegrals {
 public:
  explicit TwoElectronIntegrals(std::vector<const WfTable*> orbitals);
  ~TwoElectronIntegrals();
  TwoElectronIntegrals(const TwoElectronIntegrals&) = delete;
  TwoElectronIntegrals& operator=(const TwoElectronIntegrals&) = delete;

  // Orbitals by their position in the list given (0-based).
  double F(int i, int j, int k);
  double G(int i, int j, int k);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace stotab::terms
