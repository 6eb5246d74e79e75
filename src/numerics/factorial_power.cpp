/*
 * Integer powers by repeated squaring, and the normalisation factor built from one such power and
 * a factorial.
 */
#include "numerics/factorial_power.h"

#include <cmath>

#include "numerics/wrap_int.h"
#include "core/fatal.h"

namespace stotab {

double powInt(double x, std::int32_t e) {
  if (x == 0.0) {
    if (e == 0) return 1.0;
    if (e < 0) {
      throw FatalError(errc::kZeroToNegativePower, "COMPUTE", "powInt",
                       "zero raised to the negative power " + std::to_string(e));
    }
  }
  if (e == 0) return 1.0;
  // The magnitude of e as unsigned, so that -2147483648 needs no negation.
  std::uint32_t count = static_cast<std::uint32_t>(e);
  if (e < 0) {
    x = 1.0 / x;
    count = 0u - count;
  }
  double result = 1.0;
  for (;;) {
    if (count & 1u) result = result * x;
    count >>= 1;
    // Leaving before the next squaring avoids a product no bit needs: e = 5 multiplies x by x^4
    // and stops.
    if (count == 0) break;
    x = x * x;
  }
  return result;
}

double stoNormFactor(std::int32_t n, double alpha, NumericsDiagnostics& diagnostics) {
  // The power comes first: with n = -1 and alpha = 0 it throws before fn reports anything.
  const double power = powInt(2.0 * alpha, wrapAdd(wrapMul(2, n), 1));
  const double factorial = fn(wrapMul(2, n), diagnostics);
  return std::sqrt(power / factorial);
}

}  // namespace stotab
