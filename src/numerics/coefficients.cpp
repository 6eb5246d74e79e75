#include "numerics/coefficients.h"

#include <algorithm>

#include "numerics/wrap_int.h"

namespace stotab {

namespace {

// A single-precision constant widened to double: the nearest binary32 value of
// num / den (binary32 division rounds correctly).
constexpr double stored(float num, float den) { return static_cast<double>(num / den); }

// a^2 within one p shell of q electrons (lowest LS term), q = 2 to 6.
double pShellA2(std::int32_t q) {
  switch (q) {
    case 2: return stored(-1.0f, 5.0f);
    case 3: return stored(-3.0f, 5.0f);
    case 4: return stored(-3.0f, 5.0f);
    case 5: return stored(-4.0f, 5.0f);
    case 6: return stored(-6.0f, 5.0f);
    default: return 0.0;
  }
}

// a^2 within one d shell of q electrons, q = 2 to 10.
double dShellA2(std::int32_t q) {
  switch (q) {
    case 2: return stored(-8.0f, 49.0f);
    case 3: return stored(-15.0f, 49.0f);
    case 4: return stored(-3.0f, 7.0f);
    case 5: return stored(-5.0f, 7.0f);
    case 6: return stored(-5.0f, 7.0f);
    case 7: return stored(-43.0f, 49.0f);
    case 8: return stored(-50.0f, 49.0f);
    case 9: return stored(-8.0f, 7.0f);
    case 10: return stored(-10.0f, 7.0f);
    default: return 0.0;
  }
}

// a^4 within one d shell of q electrons, q = 2 to 10.
double dShellA4(std::int32_t q) {
  switch (q) {
    case 2: return static_cast<double>(-0.02040816f);
    case 3: return stored(-8.0f, 49.0f);
    case 4: return stored(-3.0f, 7.0f);
    case 5: return stored(-5.0f, 7.0f);
    case 6: return stored(-5.0f, 7.0f);
    case 7: return stored(-36.0f, 49.0f);
    case 8: return stored(-43.0f, 49.0f);
    case 9: return stored(-8.0f, 7.0f);
    case 10: return stored(-10.0f, 7.0f);
    default: return 0.0;
  }
}

// -(q_i q_j factor) / divisor: the integer product first (wrapping), then the
// division in double, then the sign.
double pairShare(std::int32_t qi, std::int32_t qj, std::int32_t factor, double divisor) {
  return -(static_cast<double>(wrapMul(wrapMul(qi, qj), factor)) / divisor);
}

bool isPair(std::int32_t li, std::int32_t lj, std::int32_t a, std::int32_t b) {
  return (li == a && lj == b) || (li == b && lj == a);
}

}  // namespace

double coulombCoefficient(int i, std::int32_t li, std::int32_t qi, std::int32_t k, int j,
                          std::int32_t lj, std::int32_t qj) {
  const bool same = i == j;
  if (same && qi == 1) return 0.0;  // one electron does not repel itself
  if (k == 0) {
    if (same && qi >= 2 && qi <= kLargestPairCountedShell) {
      return static_cast<double>(qi * (qi - 1) / 2);
    }
    return static_cast<double>(wrapMul(qi, qj));
  }
  // Two different shells meet only through F^0, and so do the shells of high l
  // with themselves.
  if (!same || li > kLargestCoupledL) return 0.0;
  if (k == 2 && li == 1 && lj == 1) return pShellA2(qi);
  if (k == 2 && li == 2 && lj == 2) return dShellA2(qi);
  if (k == 4 && li == 2 && lj == 2) return dShellA4(qi);
  return 0.0;
}

double exchangeCoefficient(int i, std::int32_t li, std::int32_t qi, std::int32_t k, int j,
                           std::int32_t lj, std::int32_t qj) {
  const bool same = i == j;
  if (li > kLargestCoupledL || lj > kLargestCoupledL) return 0.0;
  switch (k) {
    case 0:
      if (same) return 0.0;
      if (li == 0 && lj == 0) return pairShare(qi, qj, 1, 2.0);
      if (li == 1 && lj == 1) return pairShare(qi, qj, 1, 6.0);
      if (li == 2 && lj == 2) return pairShare(qi, qj, 1, 10.0);
      return 0.0;
    case 1:
      if (isPair(li, lj, 1, 0)) return pairShare(qi, qj, 1, 6.0);
      if (isPair(li, lj, 1, 2)) return pairShare(qi, qj, 2, 30.0);
      return 0.0;
    case 2: {
      // b: the binary32 value nearest to 0.2.
      constexpr double b = static_cast<double>(0.2f);
      if (li == 0 && qi == 2 && lj == 2) return -(static_cast<double>(qj) * b);
      if (lj == 0 && qj == 2 && li == 2) return -(static_cast<double>(qi) * b);
      // One s electron is parallel to min(q, 5) of the q d electrons in the
      // term of highest multiplicity.
      if (couplesInParallel(li, qi, lj)) return -(static_cast<double>(std::min(qj, 5)) / 5.0);
      if (couplesInParallel(lj, qj, li)) return -(static_cast<double>(std::min(qi, 5)) / 5.0);
      if (!same && li == 1 && lj == 1) return pairShare(qi, qj, 2, 30.0);
      if (!same && li == 2 && lj == 2) return pairShare(qi, qj, 2, 70.0);
      return 0.0;
    }
    case 3:
      if (isPair(li, lj, 1, 2)) return pairShare(qi, qj, 3, 70.0);
      return 0.0;
    case 4:
      if (!same && li == 2 && lj == 2) return pairShare(qi, qj, 2, 70.0);
      return 0.0;
    default:
      return 0.0;
  }
}

}  // namespace stotab
