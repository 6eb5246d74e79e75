/*
 * Checks how chargeFromSelection turns a real charge into a whole number: scaled up slightly, cut
 * toward zero, and replaced by a sentinel where 32 bits cannot hold the result.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "library/selection.h"

namespace stotab {
namespace {

constexpr std::int32_t kNoCharge = std::numeric_limits<std::int32_t>::min();

struct ChargeCase {
  double zz;
  std::int32_t Z;
};

// The binary32 factor 1.0000100135803223 lifts charges written slightly below
// a whole number to it, but not those further below.
TEST(ChargeFromSelection, TruncatesTheScaledCharge) {
  // 25.9999 scales to about 26.00016 and gives 26, while 25.9997 reaches only 25.99996 and gives
  // 25. 2147462000 scales to 2147483503.8, which still fits; 2147483000 passes 2147483647 and
  // gives the sentinel.
  const ChargeCase cases[] = {
      {25.9999, 26}, {25.9997, 25}, {0.99999, 1}, {0.9999, 0},  {-3.5, -3},
      {54.0, 54},    {26.0, 26},    {0.0, 0},     {-0.5, 0},    {2147483000.0, kNoCharge},
      {-2147483000.0, kNoCharge},   {2147462000.0, 2147483503},
  };
  for (const ChargeCase& c : cases) {
    EXPECT_EQ(chargeFromSelection(c.zz), c.Z) << "zz = " << c.zz;
  }
}

// NaN and the infinities have no integer value, and converting them directly would be undefined in
// C++.
TEST(ChargeFromSelection, NonFiniteChargesGiveTheSentinel) {
  EXPECT_EQ(chargeFromSelection(std::numeric_limits<double>::quiet_NaN()), kNoCharge);
  EXPECT_EQ(chargeFromSelection(std::numeric_limits<double>::infinity()), kNoCharge);
  EXPECT_EQ(chargeFromSelection(-std::numeric_limits<double>::infinity()), kNoCharge);
}

}  // namespace
}  // namespace stotab
