#pragma once
// The pairs of orbitals that the overlap tests take: different orbitals of
// equal l.

#include "model/wave_function.h"

namespace stotab {

// Calls visit(k, i) (0-based, k < i) for every pair of loaded orbitals of equal
// l, in the order (1,2), (1,3), (2,3), (1,4), ...
template <typename Visit>
void forEachEqualLPair(const WaveFunction& wf, Visit&& visit) {
  const int count = orbitalCount(wf);
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < i; ++k) {
      if (angularOf(wf.tables[k].nl) == angularOf(wf.tables[i].nl)) visit(k, i);
    }
  }
}

}  // namespace stotab
