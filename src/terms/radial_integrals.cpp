#include "terms/radial_integrals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stotab::terms {

namespace {

// A positive number as mantissa * 2^exponent, so that products of many
// factors neither overflow nor underflow before the end.
struct Scaled {
  double mantissa = 1.0;
  long exponent = 0;

  void times(double factor) {
    int e = 0;
    mantissa = std::frexp(mantissa * factor, &e);
    exponent += e;
  }
  // factor^power for 0 < factor, without overflow: the factor's binary
  // exponent is taken out before the power.
  void timesPower(double factor, int power) {
    int e = 0;
    const double m = std::frexp(factor, &e);
    exponent += static_cast<long>(e) * power;
    times(std::pow(m, power));
  }
  double value() const {
    if (exponent > 4096) return HUGE_VAL;
    if (exponent < -4096) return 0.0;
    return std::ldexp(mantissa, static_cast<int>(exponent));
  }
};

// Compensated (Neumaier) summation of positive terms.
struct Sum {
  double sum = 0.0;
  double carry = 0.0;
  void add(double x) {
    const double t = sum + x;
    carry += (std::fabs(sum) >= std::fabs(x)) ? (sum - t) + x : (x - t) + sum;
    sum = t;
  }
  double value() const { return sum + carry; }
};

// The sums  S(x, N, M) = sum_i rho_i,  rho_0 = 1,  rho_(i+1) = rho_i x (N + 1 + i) / (M + 2 + i),
// of positive terms whose ratios tend to x < 1, for two values of M at once
// (two independent chains keep the processor busy). Each stops once its
// remaining terms, below rho / (1 - max(ratio, x)), cannot change it.
struct SeriesPair {
  double first = 0.0;
  double second = 0.0;
};

// One of the sums: its terms so far and whether more can change it.
struct RatioChain {
  Sum sum;
  double rho = 1.0;
  double bottom = 0.0;
  bool open = true;

  void step(double x, double top) {
    if (!open) return;
    sum.add(rho);
    const double ratio = x * top / bottom;
    rho *= ratio;
    const double bound = std::max(ratio, x);
    open = !(bound < 1.0 && rho < 1e-17 * (1.0 - bound) * sum.sum);
    bottom += 1.0;
  }
};

SeriesPair ratioSeries(double x, int N, int M1, int M2, bool both) {
  RatioChain first;
  first.bottom = M1 + 2.0;
  RatioChain second;
  second.bottom = M2 + 2.0;
  second.open = both;
  double top = N + 1.0;
  for (long i = 0; (first.open || second.open) && i < 10'000'000; ++i) {
    first.step(x, top);
    second.step(x, top);
    top += 1.0;
  }
  return {first.sum.value(), second.sum.value()};
}

// C(p + q, p) as a product of ratios, each at least 1 (below 2^1000 for p + q up to 1000).
double binomialCoefficient(int p, int q) {
  const int fewer = std::min(p, q);
  double binomial = 1.0;
  for (int t = 1; t <= fewer; ++t) binomial *= static_cast<double>(p + q - fewer + t) / t;
  return binomial;
}

// The binomial probability C(N, p) x^p y^q (N = p + q, x + y = 1), and the
// same as mantissa and exponent where it would leave the range of doubles.
Scaled binomialProbability(int p, double x, int q, double y) {
  Scaled pmf;
  pmf.times(binomialCoefficient(p, q));
  pmf.timesPower(x, p);
  pmf.timesPower(y, q);
  return pmf;
}

// sum_(i=0..m) prod_(t<i) (m - t) / (M + 2 + t) * r^i: a finite sum of
// positive terms, kept as mantissa and exponent (for r > 1 its terms may
// outgrow the range of doubles).
Scaled finiteSeries(double r, int m, int M) {
  Sum sum;
  double term = 1.0;
  long exponent = 0;
  for (int i = 0; i <= m; ++i) {
    sum.add(term);
    term *= r * (m - i) / (M + 2 + i);
    if (sum.sum > 0x1p600) {  // rescale both by 2^-600, exactly
      sum.sum = std::ldexp(sum.sum, -600);
      sum.carry = std::ldexp(sum.carry, -600);
      term = std::ldexp(term, -600);
      exponent += 600;
    }
  }
  // Unnormalised: mantissa = the sum (scaled by 2^-exponent).
  Scaled value;
  value.mantissa = sum.value();
  value.exponent = exponent;
  return value;
}

// E[r1^k r2^(-k-1); r1 < r2] + E[r2^k r1^(-k-1); r2 < r1] for independent
// gamma variables r1 ~ r^p e^(-beta r) and r2 ~ r^q e^(-gamma r).
//
// With p, q >= k + 1 (every pair of STO densities that has a k^th multipole):
// by Pfaff's transformation of the series below (a 2F1(1, N+1; M+2; x)) both
// regions are finite sums of positive terms,
//   E = s pmf [x A / (p + k + 1) + y B / (q + k + 1)],
//   A = sum_(i=0..q-k-1) prod_(t<i) (q-k-1-t) / (p+k+2+t) (x/y)^i,
//   B = sum_(i=0..p-k-1) prod_(t<i) (p-k-1-t) / (q+k+2+t) (y/x)^i,
// with s, x, y and pmf = C(N, p) x^p y^q as below: no cancellation anywhere.
// x^n for n >= 0 by repeated squaring: at most 2 log2(n) roundings, a few
// times faster than pow.
double integerPower(double x, int n) {
  double result = 1.0;
  double square = x;
  while (n > 0) {
    if (n & 1) result *= square;
    n >>= 1;
    if (n > 0) square *= square;
  }
  return result;
}

// What the expectations of two densities share for every k.
struct PairGeometry {
  int p = 0;
  int q = 0;
  double s = 0.0;
  double x = 0.0;
  double y = 0.0;
  double pmf = 0.0;      // C(N, p) x^p y^q, when `inRange`
  bool inRange = false;  // the probability and its parts are normal doubles
};

PairGeometry pairGeometry(int p, double beta, int q, double gamma) {
  PairGeometry g;
  g.p = p;
  g.q = q;
  g.s = beta + gamma;
  g.x = beta / g.s;
  g.y = gamma / g.s;
  const double binomial = binomialCoefficient(p, q);
  const double xp = integerPower(g.x, p);
  const double yq = integerPower(g.y, q);
  g.pmf = binomial * xp * yq;
  g.inRange = xp > 1e-290 && yq > 1e-290 && g.pmf > 1e-290 && binomial < 1e290;
  return g;
}

double finitePairExpectation(const PairGeometry& g, int k) {
  const int p = g.p;
  const int q = g.q;
  const Scaled below = finiteSeries(g.x / g.y, q - k - 1, p + k);
  const Scaled above = finiteSeries(g.y / g.x, p - k - 1, q + k);
  if (g.inRange && below.exponent == 0 && above.exponent == 0) {
    return g.s * g.pmf * (g.x * below.mantissa / (p + k + 1) + g.y * above.mantissa / (q + k + 1));
  }
  // As mantissa and exponent where a part leaves the range of doubles.
  Scaled a = binomialProbability(p, g.x, q, g.y);
  Scaled b = a;
  a.times(g.s * g.x / (p + k + 1));
  a.times(below.mantissa);
  a.exponent += below.exponent;
  b.times(g.s * g.y / (q + k + 1));
  b.times(above.mantissa);
  b.exponent += above.exponent;
  return a.value() + b.value();
}

// The general case (beta <= gamma; any p, q >= 0):
//
// Each region is a series of positive terms: with s = beta + gamma,
// x = beta / s, y = gamma / s, N = p + q and B = C(N, p) x^p y^q,
//   E[rIn^mu rOut^nu; rIn < rOut] = s x y B / (M + 1) S(xIn, N, M),   mu + nu = -1,
// M = pIn + mu, xIn the inner variable's fraction. The region r1 < r2 (inner
// fraction x <= 1/2) is such a series directly. The region r2 < r1 (inner
// fraction y >= 1/2, slow) is the whole product E[r2^k] E[r1^(-k-1)] less its
// complement r1 < r2, again a series in x; when the complement is at most half
// the product the difference loses at most one bit, otherwise the slow series
// is summed instead.
double orderedPairExpectation(int p, double beta, int q, double gamma, int k) {
  const double s = beta + gamma;
  const double x = beta / s;
  const double y = gamma / s;
  const int N = p + q;
  const Scaled pmf = binomialProbability(p, x, q, y);
  const bool complement = p >= k + 1;
  const SeriesPair series = ratioSeries(x, N, p + k, p - k - 1, complement);

  const auto scaled = [&](double factor, double sum) {
    Scaled v = pmf;
    v.times(s * x * y * factor);
    v.times(sum);
    return v.value();
  };
  const double below = scaled(1.0 / (p + k + 1), series.first);
  if (complement) {
    const double other = scaled(1.0 / (p - k), series.second);
    // E[r2^k] E[r1^(-k-1)] = s x^(k+1) / y^k prod_(t=1..k) (q + t) / prod_(t=p-k..p) t
    double whole = s * x;
    for (int t = 1; t <= k; ++t) whole *= (x / y) * (q + t);
    for (int t = p - k; t <= p; ++t) whole /= t;
    if (other <= 0.5 * whole) return below + (whole - other);
  }
  const SeriesPair slow = ratioSeries(y, N, q + k, 0, false);
  return below + scaled(1.0 / (q + k + 1), slow.first);
}

struct Term {
  int n = 0;
  double alpha = 0.0;
  double C = 0.0;
};

std::vector<Term> termsOf(const WfTable& orbital) {
  std::vector<Term> terms;
  for (int j = 0; j < termCount(orbital); ++j) {
    const StoTerm& t = orbital.terms[j];
    terms.push_back({principalOf(t.nl), t.alpha, t.C});
  }
  return terms;
}

}  // namespace

double normalisedOverlap(int na, double alphaA, int nb, double alphaB) {
  // N_a N_b (n_a + n_b)! / beta^(n_a + n_b + 1), N = (2 alpha)^(n + 1/2) / sqrt((2n)!):
  //   sqrt(prod_(i=1..d) (2 n_min + i) / (n_a + n_b + i)) (2 alpha_a / beta)^(n_a + 1/2) (2 alpha_b / beta)^(n_b + 1/2)
  // with d = |n_a - n_b|; every factor is at most 2.
  const int nMin = std::min(na, nb);
  const int p = na + nb;
  double ratio = 1.0;
  for (int i = 1; i <= std::abs(na - nb); ++i) ratio *= static_cast<double>(2 * nMin + i) / (p + i);
  const double beta = alphaA + alphaB;
  Scaled s;
  s.times(std::sqrt(ratio));
  s.timesPower(2.0 * alphaA / beta, na);
  s.timesPower(2.0 * alphaB / beta, nb);
  s.times(std::sqrt(2.0 * alphaA / beta) * std::sqrt(2.0 * alphaB / beta));
  return s.value();
}

double gammaPairExpectation(int p, double beta, int q, double gamma, int k) {
  if (p >= k + 1 && q >= k + 1) return finitePairExpectation(pairGeometry(p, beta, q, gamma), k);
  // The expectation is symmetric in the two variables: the one with the
  // smaller exponent comes first.
  if (beta <= gamma) return orderedPairExpectation(p, beta, q, gamma, k);
  return orderedPairExpectation(q, gamma, p, beta, k);
}

OneElectron oneElectronEnergies(const WfTable& orbital, int l, int Z) {
  // With S_ab the overlap and p = n_a + n_b, beta = alpha_a + alpha_b:
  //   <a|-1/2 nabla^2|b> = S_ab / 2 [((n_a-1)(n_b-1) + l(l+1)) beta^2 / (p (p-1))
  //                                  - ((n_a-1) alpha_b + (n_b-1) alpha_a) beta / p + alpha_a alpha_b],
  //   <a|-Z/r|b> = -Z S_ab beta / p.
  const std::vector<Term> terms = termsOf(orbital);
  OneElectron e;
  const double ll = static_cast<double>(l) * (l + 1);
  for (const Term& a : terms) {
    for (const Term& b : terms) {
      const double s = normalisedOverlap(a.n, a.alpha, b.n, b.alpha);
      const int p = a.n + b.n;
      const double beta = a.alpha + b.alpha;
      const double kinetic =
          0.5 * s *
          ((static_cast<double>(a.n - 1) * (b.n - 1) + ll) * beta * beta / (static_cast<double>(p) * (p - 1)) -
           (static_cast<double>(a.n - 1) * b.alpha + static_cast<double>(b.n - 1) * a.alpha) * beta / p +
           a.alpha * b.alpha);
      e.kinetic += a.C * b.C * kinetic;
      e.nuclear += a.C * b.C * (-static_cast<double>(Z) * s * beta / p);
    }
  }
  return e;
}

double orbitalNorm(const WfTable& orbital) {
  const std::vector<Term> terms = termsOf(orbital);
  double norm = 0.0;
  for (const Term& a : terms) {
    for (const Term& b : terms) norm += a.C * b.C * normalisedOverlap(a.n, a.alpha, b.n, b.alpha);
  }
  return norm;
}

}  // namespace stotab::terms
