#include "properties/form_factor.h"

#include <cmath>
#include <limits>

#include "numerics/factorial_power.h"
#include "properties/gegenbauer.h"

namespace stotab::properties {

FormFactorOrbital::FormFactorOrbital(const OrbitalBasis& basis) {
  defined_ = !basis.broken && !basis.singular && basis.maxN <= kMaxTransformN;
  if (!defined_) return;
  const auto& terms = basis.terms;
  for (std::size_t a = 0; a < terms.size(); ++a) {
    for (std::size_t b = a; b < terms.size(); ++b) {
      Pair pair;
      pair.M = terms[a].n + terms[b].n;
      pair.A = terms[a].alpha + terms[b].alpha;
      pair.sign = terms[a].sign * terms[b].sign;
      const double twice = a == b ? 1.0 : 2.0;
      pair.logAbsFactor = std::log(twice) + terms[a].logAbsCn + terms[b].logAbsCn +
                          std::lgamma(static_cast<double>(pair.M));
      if (terms[a].direct && terms[b].direct && pair.M - 1 <= kMaxFiniteFactorial) {
        pair.factor = twice * (terms[a].cn * terms[b].cn) * factorialOf(static_cast<std::int32_t>(pair.M - 1));
        pair.direct = std::isfinite(pair.factor);
      }
      pairs_.push_back(pair);
    }
  }
}

double FormFactorOrbital::operator()(double q) const {
  if (!defined_) return std::numeric_limits<double>::quiet_NaN();
  double sum = 0.0;
  for (const Pair& pair : pairs_) {
    const double S = radius(pair.A, std::fabs(q));
    const double inverse = 1.0 / S;
    const double chebyshev = gegenbauer(pair.M - 1, 1.0, pair.A * inverse);
    double direct = std::numeric_limits<double>::quiet_NaN();
    if (pair.direct) {
      const double power = powInt(inverse, static_cast<std::int32_t>(pair.M + 1));  // S^-(M+1)
      if (finiteNormal(power)) direct = pair.factor * power;
    }
    sum += directOrLog(direct, pair.sign, [&] {
             return pair.logAbsFactor - static_cast<double>(pair.M + 1) * std::log(S);
           }) * chebyshev;
  }
  return sum;
}

}  // namespace stotab::properties
