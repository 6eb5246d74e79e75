// fn, powInt and stoNormFactor.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "diagnostics_recorder.h"
#include "literal_evaluation.h"
#include "numerics/factorial_power.h"
#include "core/fatal.h"

namespace stotab::test {
namespace {

// Compares fn with the literal loop through memcmp, so a difference in the last bit fails. Running
// to 200 takes in the overflow to infinity after 170.
TEST(Factorial, TableHasTheBitsOfTheLoop) {
  RecordingDiagnostics diagnostics;
  for (std::int32_t k = 0; k <= 200; ++k) {
    SCOPED_TRACE(k);
    const double expected = literalFn(k, diagnostics);
    const double actual = fn(k, diagnostics);
    EXPECT_EQ(std::memcmp(&expected, &actual, sizeof(double)), 0) << actual << " vs " << expected;
  }
  EXPECT_TRUE(diagnostics.factorials.empty());
  EXPECT_EQ(fn(0, diagnostics), 1.0);
  EXPECT_EQ(fn(1, diagnostics), 1.0);
  // 20! is exactly representable in a double, so equality is justified.
  EXPECT_EQ(fn(20, diagnostics), 2432902008176640000.0);
  EXPECT_TRUE(std::isfinite(fn(170, diagnostics)));
  // 171! is about 1.24e309, beyond the largest double of about 1.8e308. Larger arguments, up to
  // the 32-bit maximum, must give infinity too.
  EXPECT_EQ(fn(171, diagnostics), std::numeric_limits<double>::infinity());
  EXPECT_EQ(fn(2147483647, diagnostics), std::numeric_limits<double>::infinity());
}

// Each bad argument yields 1.0 and one report carrying the argument itself, in the order of the
// calls.
TEST(Factorial, NegativeArgumentIsReportedAndCountsAsOne) {
  RecordingDiagnostics diagnostics;
  EXPECT_EQ(fn(-1, diagnostics), 1.0);
  EXPECT_EQ(fn(-7, diagnostics), 1.0);
  EXPECT_EQ(fn(-2147483647 - 1, diagnostics), 1.0);
  EXPECT_EQ(diagnostics.factorials, (std::vector<std::int32_t>{-1, -7, -2147483647 - 1}));
}

TEST(PowInt, Values) {
  struct Case {
    double x;
    std::int32_t e;
    double expected;
  };
  // The exponent -2147483648 has no positive counterpart in 32 bits, so its rows catch a plain
  // negation; the base -1 with 2147483647 checks an odd power at the other end.
  const Case cases[] = {
      {0.0, 0, 1.0},
      {-0.0, 0, 1.0},
      {0.0, 3, 0.0},
      {-0.0, 3, -0.0},
      {-0.0, 2, 0.0},
      {2.0, -2, 0.25},
      {3.0, 5, 243.0},
      {-2.0, 3, -8.0},
      {5.0, 0, 1.0},
      // Binary powering, not repeated multiplication (that gives 1.6105100000000008).
      {1.1, 5, 1.6105100000000006},
      {1.3, 13, 30.287510659225319},
      {1.0, -2147483647 - 1, 1.0},
      {2.0, -2147483647 - 1, 0.0},
      {0.5, -2147483647 - 1, std::numeric_limits<double>::infinity()},
      {-1.0, 2147483647, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "^" + std::to_string(c.e));
    const double actual = powInt(c.x, c.e);
    EXPECT_EQ(actual, c.expected);
    // Equality takes -0.0 for 0.0, so the sign is checked separately: (-0.0)^3 is -0.0 but
    // (-0.0)^2 is 0.0.
    EXPECT_EQ(std::signbit(actual), std::signbit(c.expected));
  }
}

TEST(PowInt, ZeroToANegativePowerStops) {
  for (double zero : {0.0, -0.0}) {
    // Caught by hand because both the number and the full text of the error are checked.
    try {
      powInt(zero, -2);
      FAIL() << "no stop";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.number(), errc::kZeroToNegativePower);
      EXPECT_EQ(fatalReportText(error),
                "\r\nrun-time error F1401: COMPUTE(powInt)\r\n- zero raised to the negative power -2\r\n");
    }
  }
}

// The expected values follow sqrt((2a)^(2n + 1) / (2n)!): n = 1, a = 1 gives sqrt(8 / 2) = 2.
TEST(StoNormFactor, Values) {
  RecordingDiagnostics diagnostics;
  EXPECT_EQ(stoNormFactor(1, 1.0, diagnostics), 2.0);
  EXPECT_EQ(stoNormFactor(2, 0.5, diagnostics), std::sqrt(1.0 / 24.0));
  EXPECT_EQ(stoNormFactor(0, 2.0, diagnostics), 2.0);  // sqrt(4 / 0!)
  EXPECT_EQ(stoNormFactor(3, 0.0, diagnostics), 0.0);
  // A negative exponent makes the radicand negative: NaN, and the run goes on.
  EXPECT_TRUE(std::isnan(stoNormFactor(1, -1.0, diagnostics)));
  EXPECT_TRUE(diagnostics.factorials.empty());
}

TEST(StoNormFactor, NegativeNReportsTheFactorialAfterThePower) {
  RecordingDiagnostics diagnostics;
  // With n = -1 the power is 2^-1 and the factorial of -2 counts as 1, leaving sqrt(0.5).
  EXPECT_EQ(stoNormFactor(-1, 1.0, diagnostics), std::sqrt(powInt(2.0, -1)));
  EXPECT_EQ(diagnostics.factorials, (std::vector<std::int32_t>{-2}));
  // With a zero exponent the power stops the run before fn is reached.
  EXPECT_THROW(stoNormFactor(-1, 0.0, diagnostics), FatalError);
  // Still the single report of the first call; taking the factorial before the power would have
  // added a second -2.
  EXPECT_EQ(diagnostics.factorials, (std::vector<std::int32_t>{-2}));
}

}  // namespace
}  // namespace stotab::test
