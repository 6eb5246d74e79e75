// The label of an entry: the element symbol of Z and the charge Z - nei.

#include <gtest/gtest.h>

#include "report_fixture.h"
#include "reports/labels.h"

namespace stotab {
namespace {

TEST(IonLabel, SymbolAndCharge) {
  const struct {
    std::int32_t nei, Z;
    const char* label;
  } cases[] = {
      {18, 18, "Ar"},    {1, 1, "H"},         {10, 11, "Na+"},   {24, 26, "Fe+2"},
      {18, 17, "Cl-"},   {10, 8, "O-2"},      {2, 54, "Xe+52"},  {0, 0, "Z0"},
      {119, 119, "Z119"}, {3, -1, "Z-1-4"},
      // The charge wraps like the 32-bit difference: -2147483648 - 1 is +2147483647.
      {1, -2147483647 - 1, "Z-2147483648+2147483647"},
  };
  for (const auto& c : cases) {
    const auto wf = test::makeWaveFunction({c.nei, c.Z, 1, 1, 0}, {});
    EXPECT_EQ(ionLabel(*wf), c.label) << "nei = " << c.nei << ", Z = " << c.Z;
  }
}

}  // namespace
}  // namespace stotab
