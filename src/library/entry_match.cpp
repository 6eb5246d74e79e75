#include "library/entry_match.h"

#include <cmath>

namespace stotab {

bool entryMatches(const EntryHeader& header, const AtomSelection& selection) {
  if (header.nei != selection.nei || header.key != selection.key) return false;
  // A selection charge of 0 gives the ratio no value: no match. A ratio that
  // overflows leaves an infinite deviation, which fails the test as well.
  if (selection.zz == 0.0) return false;
  return std::fabs(1.0 - header.zz / selection.zz) <= kChargeTolerance;
}

}  // namespace stotab
