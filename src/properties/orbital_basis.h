#pragma once
// One orbital's Slater-type terms with their normalisation applied, kept so
// that no closed form overflows spuriously: each term carries C N both as a
// double and as a sign and a logarithm, and the closed forms fall back to the
// logarithms when a direct product would leave the range of doubles.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/wave_function.h"

namespace stotab::properties {

// The momentum-space and form-factor closed forms take work proportional to n
// at every point; terms with n above this (far beyond any basis) leave those
// quantities NaN instead of running for hours on absurd data.
inline constexpr std::int64_t kMaxTransformN = 1000;

struct Term {
  std::int64_t n = 0;
  double alpha = 0.0;
  double cn = 0.0;        // C N; may be infinite or NaN for extreme or broken data
  double logAbsCn = 0.0;  // log |C N|, always usable unless the term is broken
  double sign = 1.0;      // sign of C N
  bool direct = false;    // cn is finite: use it as it is
};

struct OrbitalBasis {
  std::int64_t l = 0;       // from the orbital's own nl code
  std::vector<Term> terms;  // terms with C N != 0, in table order
  bool broken = false;      // a normalisation factor is undefined (NaN)
  bool singular = false;    // a term with n <= 0: r^(n-1) is singular at the nucleus
  std::int64_t maxN = 0;
  double minAlpha = 0.0;
  double maxAlpha = 0.0;
};

// The normalisation factor of r^(n-1) e^(-alpha r), the numerics' own
// stoNormFactor, or its logarithmic form where that overflows. NaN where the
// numerics would stop (zero exponent, negative power of zero).
double termNormFactor(std::int64_t n, double alpha);
double logTermNormFactor(std::int64_t n, double alpha);

// log |Gamma(x)|, the value std::lgamma gives, without writing the global
// signgam that std::lgamma sets: the closed forms run on the pool's threads.
double logGamma(double x);

// The orbital's terms; terms whose C N is zero (C = 0, or alpha = 0 with a
// positive power) contribute nothing anywhere and are left out.
OrbitalBasis prepareOrbital(const WfTable& table);

// Whether two orbitals' terms agree in everything but their coefficients:
// the same l, the same n and alpha (bit for bit) term by term, and alike
// broken or not. Such orbitals share every transform of their terms.
bool orbitalsShareTerms(const OrbitalBasis& a, const OrbitalBasis& b);

// A finite number of full precision: neither infinite, NaN, zero nor subnormal.
inline bool finiteNormal(double x) { return std::isfinite(x) && std::fabs(x) >= DBL_MIN; }

// sqrt(x^2 + y^2) for x, y >= 0, without the cost of std::hypot where the
// squares cannot overflow or underflow.
inline double radius(double x, double y) {
  constexpr double kSafe = 1e150;
  if (x < kSafe && y < kSafe && (x > 1e-150 || y > 1e-150)) return std::sqrt(x * x + y * y);
  return std::hypot(x, y);
}

// `direct` when finiteNormal, otherwise sign * exp(logMagnitude()): a closed
// form is tried as a plain product first and redone in logarithms when a
// factor left the range of doubles.
template <typename LogMagnitude>
double directOrLog(double direct, double sign, LogMagnitude logMagnitude) {
  return finiteNormal(direct) ? direct : sign * std::exp(logMagnitude());
}

// (C_a N_a)(C_b N_b) * integral of r^j e^(-(alpha_a + alpha_b) r) over r > 0
// = (C_a N_a)(C_b N_b) j! / (alpha_a + alpha_b)^(j + 1), for j >= 0.
double pairIntegral(const Term& a, const Term& b, std::int64_t j);

}  // namespace stotab::properties
