// Libraries that are legal but absurd: every run ends promptly, with the
// complete output or the fatal report, never a hang or a crash.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace stotab {
namespace {

using test::readFile;
using test::runTool;
using test::TempDir;
using test::writeFile;

struct AbsurdCase {
  const char* name;
  const char* entry;   // the entry after the title and the separator line
  int status;
  const char* standardOutput;  // the start of standard output; all of it for a fatal run
};

// Test names and failure messages show the case by its name.
void PrintTo(const AbsurdCase& c, std::ostream* os) { *os << c.name; }

class AbsurdDataTest : public ::testing::TestWithParam<AbsurdCase> {};

TEST_P(AbsurdDataTest, EndsPromptly) {
  const AbsurdCase& c = GetParam();
  TempDir dir;
  writeFile(dir / "stotab.src", std::string("absurd library\n\n") + c.entry + "\n");
  writeFile(dir / "stotab.inp", "2 2.0 1\n");
  const auto start = std::chrono::steady_clock::now();
  const auto result = runTool(dir.path());
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 20.0);
  EXPECT_EQ(result.status, c.status) << result.err;
  if (c.status == 0) {
    EXPECT_EQ(result.out.substr(0, std::string(c.standardOutput).size()), c.standardOutput);
    EXPECT_NE(readFile(dir / "stotab.out").find("***** TESTING: *****"), std::string::npos);
    EXPECT_NE(readFile(dir / "stotab.htm").find("</BODY></HTML>"), std::string::npos);
  } else {
    EXPECT_EQ(result.out, c.standardOutput);  // no closing line
  }
}

INSTANTIATE_TEST_SUITE_P(
    Library, AbsurdDataTest,
    ::testing::Values(
        // n = 200000000: factorials far past the double range, series that
        // would run for 4e8 terms.
        AbsurdCase{"HugePrincipalNumber", "2 1 0 2.0 1\n# 2 10 -1.0\n 2000000000 1.0 1.0\n", 0,
                   "Stop - Program terminated.\r\n"},
        // n = -200000000 beside a normal orbital: negative factorials by the million.
        AbsurdCase{"HugeNegativePrincipalNumber",
                   "2 1 0 2.0 1\n# 1 10 -1.0\n 10 1.0 1.0\n# 1 20 -1.0\n -2000000000 1.0 1.0\n",
                   0, "    error in fn(k) function  k="},
        // Both at once, in one orbital pair: every integral between them
        // reports hundreds of millions of times.
        AbsurdCase{"BothExtremes",
                   "2 1 0 2.0 1\n# 1 10 -1.0\n 2000000000 1.0 1.0\n"
                   "# 1 20 -1.0\n -2000000000 1.0 1.0\n",
                   0, "    error in fn(k) function  k="},
        // A zero exponent alone gives not-a-number values, printed as such.
        AbsurdCase{"ZeroExponent", "2 1 0 2.0 1\n# 2 10 -1.0\n 10 1.0 0.0\n", 0,
                   "Stop - Program terminated.\r\n"},
        // With n = -1 the normalisation factor raises zero to the power -1:
        // the run stops.
        AbsurdCase{"ZeroExponentNegativeN", "2 1 0 2.0 1\n# 2 10 -1.0\n -10 1.0 0.0\n", 1, ""},
        // Exponents near the double range and of both signs.
        AbsurdCase{"ExtremeExponents",
                   "2 1 0 2.0 1\n# 1 10 -1.0\n 10 1.0 1e308\n 10 1.0 -1e308\n"
                   "# 1 21 -1.0\n 21 1.0 1e-308\n 43 -1.0 -3.5\n",
                   0, "Stop - Program terminated.\r\n"},
        // Occupations and nl codes at the ends of the 32-bit range.
        AbsurdCase{"ExtremeIntegers",
                   "2 1 0 2.0 1\n# 2147483647 2147483647 -1.0\n 99 1.0 1.0\n"
                   "# 3 -2147483648 -1.0\n -99 1.0 1.0\n",
                   0, "error wf-table:   nei= 2  .ne.   nsum=**"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(AbsurdData, ZeroToANegativePowerReportNamesTheCause) {
  TempDir dir;
  writeFile(dir / "stotab.src", "absurd library\n\n2 1 0 2.0 1\n# 2 10 -1.0\n -10 1.0 0.0\n\n");
  writeFile(dir / "stotab.inp", "2 2.0 1\n");
  const auto result = runTool(dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err.rfind("\r\nrun-time error F1401: COMPUTE(powInt)\r\n- ", 0), 0u)
      << result.err;
  // The loader's work is kept: the scratch file holds the entry's lines.
  EXPECT_NE(readFile(dir / "stotab.tmp").find("-10 1.0 0.0"), std::string::npos);
}

}  // namespace
}  // namespace stotab

namespace stotab {
namespace {

// An entry at full capacity: 20 d orbitals of 50 terms sharing one basis
// (exponents 0.9 to 90), some terms with n below 1 so that the integrals also
// report. The whole run finishes in seconds.
std::string fullCapacityEntry(int orbitals, int terms) {
  std::string entry = std::to_string(10 * orbitals) + " 1 0 " + std::to_string(10 * orbitals) +
                      ".0 1\n";
  for (int i = 0; i < orbitals; ++i) {
    entry += "# 10 " + std::to_string(10 * (3 + i % 5) + 2) + " -1.0\n";
    for (int j = 0; j < terms; ++j) {
      const int n = j % 10 == 9 ? 0 : 3 + j % 4;
      const double alpha = 0.9 * std::pow(100.0, j / double(terms - 1));
      const double c = ((i * 7 + j * 13) % 19 - 9) / 10.0;
      char line[64];
      std::snprintf(line, sizeof line, " %d %.7f %.6f\n", 10 * n + 2, c, alpha);
      entry += line;
    }
  }
  return entry + "\n";
}

TEST(FullCapacity, FinishesInSeconds) {
#ifdef STOTAB_SANITIZED_BUILD
  const int orbitals = 8, terms = 20;
#else
  const int orbitals = 20, terms = 50;
#endif
  TempDir dir;
  writeFile(dir / "stotab.src", "full capacity\n\n" + fullCapacityEntry(orbitals, terms));
  writeFile(dir / "stotab.inp",
            std::to_string(10 * orbitals) + " " + std::to_string(10 * orbitals) + ".0 1\n");
  const auto start = std::chrono::steady_clock::now();
  const auto result = runTool(dir.path());
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(result.status, 0);
  EXPECT_LT(seconds, 60.0);
  const std::string report = readFile(dir / "stotab.out");
  char mxtabs[16];
  std::snprintf(mxtabs, sizeof mxtabs, "mxtabs=%2d", orbitals);
  EXPECT_NE(report.find(mxtabs), std::string::npos);
  EXPECT_NE(report.find("***** TESTING: *****"), std::string::npos);
  std::cout << "full-capacity run (" << orbitals << " x " << terms << "): " << seconds << " s\n";
}

}  // namespace
}  // namespace stotab
