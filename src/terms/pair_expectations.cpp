#include "terms/pair_expectations.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "terms/radial_integrals.h"

namespace stotab::terms {

// With s = beta + gamma, x = beta / s, y = gamma / s, N = p + q and
// p, q >= k + 1, both regions of the expectation are finite sums of positive
// terms (radial_integrals.cpp), together a homogeneous polynomial of degree
// N + 1 in x and y with positive coefficients that depend on p, q and k only:
//
//   E = s sum_(m=k+1..N-k) c_m x^m y^(N+1-m),
//   c_m = C(N, p) / (p+k+1) prod_(t<i) (q-k-1-t) / (p+k+2+t),  i = m-p-1  (m > p),
//   c_m = C(N, p) / (q+k+1) prod_(t<j) (p-k-1-t) / (q+k+2+t),  j = p-m    (m <= p).
//
// For beta <= gamma this is s y^(N+1) H(beta / gamma) with H(t) = sum c_m t^m
// and t <= 1, evaluated by Horner's rule: every product and sum is of positive
// numbers, so nothing cancels and the relative error stays a few roundings
// per term. For beta > gamma the roles swap (c_m of (q, p) is c_(N+1-m) of
// (p, q)). The coefficients are worked out once per (p, q, k) and table, in
// extended precision, and rounded once.
//
// Where a part would leave the range of normal doubles (exponents 10^30
// apart, powers in the hundreds), and for p or q below k + 1, the value is
// that of gammaPairExpectation, which carries such parts as mantissa and
// exponent.

namespace {

constexpr double kTiny = 1e-290;
constexpr double kHuge = 1e290;

// c_0 .. c_(N-k) of (p, q, k), zero up to c_k.
std::vector<double> polynomialCoefficients(int p, int q, int k) {
  const int N = p + q;
  const int fewer = std::min(p, q);
  long double binomial = 1.0L;
  for (int t = 1; t <= fewer; ++t) binomial *= static_cast<long double>(N - fewer + t) / t;
  std::vector<long double> c(static_cast<std::size_t>(N - k + 1), 0.0L);
  long double a = binomial / (p + k + 1);
  for (int i = 0; i <= q - k - 1; ++i) {
    c[static_cast<std::size_t>(p + 1 + i)] = a;
    a *= static_cast<long double>(q - k - 1 - i) / (p + k + 2 + i);
  }
  long double b = binomial / (q + k + 1);
  for (int j = 0; j <= p - k - 1; ++j) {
    c[static_cast<std::size_t>(p - j)] = b;
    b *= static_cast<long double>(p - k - 1 - j) / (q + k + 2 + j);
  }
  return std::vector<double>(c.begin(), c.end());
}

// h[x] = sum_m c_m t[x]^m for x in [begin, end), by Horner's rule, all points
// in step (independent chains, which the compiler may put side by side).
void horner(const std::vector<double>& c, const double* t, double* h, std::size_t begin,
            std::size_t end) {
  const double top = c.back();
  for (std::size_t x = begin; x < end; ++x) h[x] = top;
  for (std::size_t m = c.size() - 1; m-- > 0;) {
    const double cm = c[m];
    for (std::size_t x = begin; x < end; ++x) h[x] = h[x] * t[x] + cm;
  }
}

// power[x] = base[x]^n for x in [begin, end) by repeated squaring (base is
// squared in place), all points in step.
void powers(double* base, int n, double* power, std::size_t begin, std::size_t end) {
  for (std::size_t x = begin; x < end; ++x) power[x] = 1.0;
  while (n > 0) {
    if (n & 1) {
      for (std::size_t x = begin; x < end; ++x) power[x] *= base[x];
    }
    n >>= 1;
    if (n > 0) {
      for (std::size_t x = begin; x < end; ++x) base[x] *= base[x];
    }
  }
}

// The lower triangle of a symmetric table from the upper one (in the sorted
// order `order`), a block at a time so that the transposed writes stay in
// the cache.
void mirror(std::vector<double>& table, const std::vector<std::size_t>& order) {
  constexpr std::size_t kBlock = 16;
  const std::size_t n = order.size();
  for (std::size_t i0 = 0; i0 < n; i0 += kBlock) {
    for (std::size_t j0 = i0; j0 < n; j0 += kBlock) {
      for (std::size_t i = i0; i < std::min(n, i0 + kBlock); ++i) {
        for (std::size_t j = std::max(j0, i + 1); j < std::min(n, j0 + kBlock); ++j) {
          table[order[j] * n + order[i]] = table[order[i] * n + order[j]];
        }
      }
    }
  }
}

// The positions of `points` sorted by (power, exponent).
std::vector<std::size_t> sortedOrder(const std::vector<GammaDensity>& points) {
  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::tie(points[a].p, points[a].beta) < std::tie(points[b].p, points[b].beta);
  });
  return order;
}

}  // namespace

PairExpectations::PairExpectations(std::vector<GammaDensity> rows, std::vector<GammaDensity> columns)
    : rows_(std::move(rows)), columns_(std::move(columns)) {
  rowOrder_ = sortedOrder(rows_);
  columnOrder_ = sortedOrder(columns_);
}

PairExpectations::PairExpectations(std::vector<GammaDensity> points)
    : rows_(points), columns_(std::move(points)), symmetric_(true) {
  rowOrder_ = sortedOrder(rows_);
  columnOrder_ = rowOrder_;
}

std::vector<double> PairExpectations::table(int k) const {
  const std::size_t R = rows_.size();
  const std::size_t C = columns_.size();
  std::vector<double> out(R * C);
  std::map<std::pair<int, int>, std::vector<double>> known;
  const auto coefficientsOf = [&](int p, int q) -> const std::vector<double>& {
    auto it = known.find({p, q});
    if (it == known.end()) {
      it = known.emplace(std::make_pair(p, q), polynomialCoefficients(p, q, k)).first;
    }
    return it->second;
  };
  // The sorted columns' exponents and powers, and per row: the smaller
  // exponent over the larger, (beta + gamma) times the larger one's share of
  // it to the power p + q + 1, and the polynomial's value.
  std::vector<double> beta(C);
  std::vector<int> power(C);
  for (std::size_t j = 0; j < C; ++j) {
    beta[j] = columns_[columnOrder_[j]].beta;
    power[j] = columns_[columnOrder_[j]].p;
  }
  std::vector<double> sum(C), ratio(C), share(C), scale(C), h(C), value(C);
  std::vector<unsigned char> inRange(C);
  for (std::size_t i = 0; i < R; ++i) {
    const GammaDensity& a = rows_[rowOrder_[i]];
    const std::size_t at = rowOrder_[i] * C;
    // The sorted columns in runs of one power; in each run those of a smaller
    // exponent than the row's come first.
    for (std::size_t begin = symmetric_ ? i : 0; begin < C;) {
      const int q = power[begin];
      std::size_t end = begin;
      while (end < C && power[end] == q) ++end;
      std::size_t split = begin;
      while (split < end && beta[split] < a.beta) ++split;
      for (std::size_t j = begin; j < split; ++j) {
        sum[j] = a.beta + beta[j];
        ratio[j] = beta[j] / a.beta;
        share[j] = a.beta / sum[j];
      }
      for (std::size_t j = split; j < end; ++j) {
        sum[j] = a.beta + beta[j];
        ratio[j] = a.beta / beta[j];
        share[j] = beta[j] / sum[j];
      }
      powers(share.data(), a.p + q + 1, scale.data(), begin, end);
      for (std::size_t j = begin; j < end; ++j) scale[j] *= sum[j];
      const bool finite = a.p >= k + 1 && q >= k + 1;
      if (finite) {
        horner(coefficientsOf(q, a.p), ratio.data(), h.data(), begin, split);
        horner(coefficientsOf(a.p, q), ratio.data(), h.data(), split, end);
      }
      // The polynomial, its factor and their product all normal doubles, or
      // the route that carries mantissa and exponent.
      for (std::size_t j = begin; j < end; ++j) {
        value[j] = scale[j] * h[j];
        inRange[j] = static_cast<unsigned char>(
            static_cast<unsigned>(h[j] > kTiny) & static_cast<unsigned>(h[j] < kHuge) &
            static_cast<unsigned>(scale[j] > kTiny) & static_cast<unsigned>(value[j] > kTiny) &
            static_cast<unsigned>(value[j] < kHuge));
      }
      for (std::size_t j = begin; j < end; ++j) {
        out[at + columnOrder_[j]] = finite && inRange[j] != 0
                                        ? value[j]
                                        : gammaPairExpectation(a.p, a.beta, power[j], beta[j], k);
      }
      begin = end;
    }
  }
  if (symmetric_) mirror(out, rowOrder_);
  return out;
}

}  // namespace stotab::terms
