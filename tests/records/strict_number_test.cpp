// The strict number reader takes numbers as people and programs write them in
// tables, and nothing else.

#include <gtest/gtest.h>

#include "records/strict_number.h"

namespace stotab {
namespace {

TEST(StrictNumber, RealsAsWritten) {
  const struct {
    const char* text;
    double value;  // the decimal number the text says
    const char* canonical;
  } cases[] = {
      {"-.1833186", -0.1833186, "-0.1833186"},
      {".5", 0.5, "0.5"},
      {"5.", 5.0, "5.0"},
      {"+2", 2.0, "2"},
      {"-1262.443664689", -1262.443664689, "-1262.443664689"},
      {"1.5D-03", 1.5e-3, "1.5E-03"},
      {"2.5e+2", 250.0, "2.5E2"},
      {"0", 0.0, "0"},
  };
  for (const auto& c : cases) {
    const auto read = readStrictReal(c.text);
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(read->value, c.value) << c.text;
    EXPECT_EQ(read->text, c.canonical) << c.text;
  }
}

TEST(StrictNumber, WhatIsNoNumberIsRefused) {
  for (const char* text : {"", ".", "-", "+.", "1.2.3", "1e", "1e+", "1 ", " 1", "1,5", "--1", "nan",
                           "inf", "0x10", "1e400", "1e-400", "1.0f", "1d2.5"}) {
    EXPECT_FALSE(readStrictReal(text)) << "'" << text << "'";
  }
  EXPECT_EQ(readStrictInteger("-42"), -42);
  EXPECT_EQ(readStrictInteger("+7"), 7);
  for (const char* text : {"", "+", "1.0", "2147483648", "1e3", "12a"}) {
    EXPECT_FALSE(readStrictInteger(text)) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace stotab
