#include "library/selection.h"

#include <limits>

namespace stotab {

namespace {

// The binary32 value nearest to 1.00001, widened.
constexpr double kChargeFactor = static_cast<double>(1.00001f);

}  // namespace

std::int32_t chargeFromSelection(double zz) {
  const double product = zz * kChargeFactor;
  // Both bounds are exact doubles; NaN fails both tests.
  if (!(product > -2147483649.0 && product < 2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(product);  // truncates toward zero
}

void applySelection(const AtomSelection& selection, WaveFunction& wf) {
  wf.nei = selection.nei;
  wf.key = selection.key;
  wf.Z = chargeFromSelection(selection.zz);
}

}  // namespace stotab
