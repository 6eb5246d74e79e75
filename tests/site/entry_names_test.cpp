// The names of the entries' files: symbol, charge and key, and a count for a
// repeated one, in file order.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "site/entry_names.h"

namespace stotab {
namespace {

TEST(EntryNames, SymbolChargeKeyAndRepeats) {
  const struct {
    std::int32_t nei, Z, key;
    const char* name;
  } entries[] = {
      {18, 18, 2, "Ar-k2"},     {24, 26, 1, "Fe+2-k1"},   {10, 11, 1, "Na+-k1"},
      {18, 17, 3, "Cl--k3"},    {10, 8, 1, "O-2-k1"},     {18, 18, 1, "Ar-k1"},
      {18, 18, 2, "Ar-k2-2"},   {24, 26, 1, "Fe+2-k1-2"}, {18, 18, 2, "Ar-k2-3"},
      {36, 37, 100, "Rb+-k100"}, {119, 119, 1, "Z119-k1"}, {96, 97, 1, "Bk+-k1"},
      {2, 2, -5, "He-k-5"},     {2, 2, 0, "He-k0"},
  };
  EntryNamer namer;
  for (const auto& entry : entries) {
    WaveFunction wf;
    wf.nei = entry.nei;
    wf.Z = entry.Z;
    wf.key = entry.key;
    EXPECT_EQ(namer.next(wf), entry.name);
  }
}

}  // namespace
}  // namespace stotab
