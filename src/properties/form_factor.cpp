#include "properties/form_factor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/factorial_power.h"
#include "properties/gegenbauer.h"

namespace stotab::properties {

FormFactorOrbitals::FormFactorOrbitals(std::span<const OrbitalBasis* const> bases) : count_(bases.size()) {
  const OrbitalBasis& shared = *bases.front();
  defined_ = !shared.broken && !shared.singular && shared.maxN <= kMaxTransformN;
  if (!defined_) return;
  const std::size_t terms = shared.terms.size();
  for (std::size_t a = 0; a < terms; ++a) {
    for (std::size_t b = a; b < terms; ++b) {
      const std::int64_t M = shared.terms[a].n + shared.terms[b].n;
      pairs_.push_back({M, shared.terms[a].alpha + shared.terms[b].alpha});
      const double twice = a == b ? 1.0 : 2.0;
      for (const OrbitalBasis* basis : bases) {
        const Term& ta = basis->terms[a];
        const Term& tb = basis->terms[b];
        Factor factor;
        factor.sign = ta.sign * tb.sign;
        factor.logAbsFactor = std::log(twice) + ta.logAbsCn + tb.logAbsCn + std::lgamma(static_cast<double>(M));
        if (ta.direct && tb.direct && M - 1 <= kMaxFiniteFactorial) {
          factor.factor = twice * (ta.cn * tb.cn) * factorialOf(static_cast<std::int32_t>(M - 1));
          factor.direct = std::isfinite(factor.factor);
        }
        factors_.push_back(factor);
      }
    }
  }
}

void FormFactorOrbitals::evaluate(double q, std::span<double> out) const {
  if (!defined_) {
    std::fill(out.begin(), out.end(), std::numeric_limits<double>::quiet_NaN());
    return;
  }
  std::fill(out.begin(), out.end(), 0.0);
  const Factor* factor = factors_.data();
  for (const Pair& pair : pairs_) {
    const double S = radius(pair.A, std::fabs(q));
    const double inverse = 1.0 / S;
    const double chebyshev = gegenbauer(pair.M - 1, 1.0, pair.A * inverse);
    const double power = powInt(inverse, static_cast<std::int32_t>(pair.M + 1));  // S^-(M+1)
    const bool usable = finiteNormal(power);
    for (std::size_t o = 0; o < count_; ++o, ++factor) {
      const double direct =
          factor->direct && usable ? factor->factor * power : std::numeric_limits<double>::quiet_NaN();
      out[o] += directOrLog(direct, factor->sign, [&] {
                  return factor->logAbsFactor - static_cast<double>(pair.M + 1) * std::log(S);
                }) * chebyshev;
    }
  }
}

}  // namespace stotab::properties
