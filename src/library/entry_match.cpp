#include "library/entry_match.h"

#include <cmath>

namespace stotab {

namespace {

// The binary32 value nearest to 0.01, widened to double (0.009999999776482582):
// the stored single-precision constant, not the decimal, takes part in the test.
constexpr double kChargeTolerance = static_cast<double>(0.01f);

}  // namespace

bool entryMatches(const EntryHeader& header, const AtomSelection& selection) {
  if (header.nei != selection.nei || header.key != selection.key) return false;
  // A selection charge of 0 gives the ratio no value: no match. A ratio that
  // overflows leaves an infinite deviation, which fails the test as well.
  if (selection.zz == 0.0) return false;
  return std::fabs(1.0 - header.zz / selection.zz) <= kChargeTolerance;
}

}  // namespace stotab
