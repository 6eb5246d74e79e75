#include "numerics/slater_radial.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/factorial_power.h"
#include "numerics/wrap_int.h"

namespace stotab {

namespace {

// The rest of a series loop that has turned NaN, terms from `from` (at least 1)
// up to top - 1: their value no longer matters, only their reports and their
// stop. Term q calls fn(c - q) with c = mm + 3, then powInt(sumA, d - q) with
// d = mm + 4, in 32-bit arithmetic that wraps; fn(top - q) and powInt(Aa, q + 1)
// neither report nor stop. The wrapped value c - q is negative exactly while
// the exact difference lies in [INT32_MIN, -1], an interval of q, and it falls
// by one from term to term: one run of reports. Likewise the exponent d - q;
// with a zero sumA the first term with a negative exponent stops the run,
// after its own report.
void replaySeriesTail(std::int64_t from, std::int32_t top, std::int32_t mm, double sumA,
                      NumericsDiagnostics& diagnostics) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  const std::int64_t c = wrapAdd(mm, 3);
  const std::int64_t d = wrapAdd(mm, 4);
  const std::int64_t reportBegin = std::max(from, c + 1);
  const std::int64_t reportEnd = std::min<std::int64_t>(top, c - kLowest + 1);
  const std::int64_t stopBegin = std::max(from, d + 1);
  const std::int64_t stopEnd = std::min<std::int64_t>(top, d - kLowest + 1);
  const bool stops = sumA == 0.0 && stopBegin < stopEnd;
  const std::int64_t end = stops ? std::min(reportEnd, stopBegin + 1) : reportEnd;
  if (end > reportBegin) {
    diagnostics.negativeFactorials(static_cast<std::int32_t>(c - reportBegin), end - reportBegin);
  }
  if (stops) powInt(sumA, static_cast<std::int32_t>(d - stopBegin));  // throws
}

// S of the region where the density (ma, Aa) has the smaller radius:
// the sum over p = 0 to ma + k + 1 of
// ((F / fn(ma + k + 2 - p)) / powInt(Aa, p + 1)) * fn(ma + mb + 3 - p) / powInt(Aa + Ab, ma + mb + 4 - p).
double regionSeries(std::int32_t k, std::int32_t ma, double Aa, std::int32_t mb, double Ab,
                    double F, NumericsDiagnostics& diagnostics) {
  const std::int32_t top = wrapAdd(wrapAdd(ma, k), 2);  // ma + k + 2: the loop runs p < top
  const std::int32_t mm = wrapAdd(ma, mb);
  const double sumA = Aa + Ab;
  double series = 0.0;
  std::int32_t p = 0;
  // At most 171 terms: beyond that F and fn(top) are infinite, their quotient
  // is NaN, and the first term ends the loop.
  for (; p < top; ++p) {
    const double f1 = fn(wrapSub(top, p), diagnostics);
    const double p1 = powInt(Aa, wrapAdd(p, 1));
    const double f2 = fn(wrapSub(wrapAdd(mm, 3), p), diagnostics);
    const double p2 = powInt(sumA, wrapSub(wrapAdd(mm, 4), p));
    series = series + ((F / f1) / p1) * f2 / p2;
    if (std::isnan(series)) break;
  }
  if (p >= top) return series;
  replaySeriesTail(p + 1, top, mm, sumA, diagnostics);
  return series;
}

// T of the same region: the closing power of (Aa + Ab) when k < mb + 2, the
// logarithmic form otherwise.
double regionTail(std::int32_t k, std::int32_t ma, double Aa, std::int32_t mb, double Ab,
                  double F, NumericsDiagnostics& diagnostics) {
  const std::int32_t lead = wrapAdd(wrapAdd(ma, k), 3);  // ma + k + 3
  if (std::int64_t{k} < std::int64_t{mb} + 2) {
    const std::int32_t low = wrapAdd(wrapSub(mb, k), 2);  // mb - k + 2
    const double f = fn(wrapAdd(wrapSub(mb, k), 1), diagnostics);
    const double pLead = powInt(Aa, lead);
    const double pOwn = powInt(Ab, low);
    const double pSum = powInt(Aa + Ab, low);
    return ((f * F) / pLead) * (1.0 / pOwn - 1.0 / pSum);
  }
  const double pLead = powInt(Aa, lead);
  return (F / pLead) * std::log(Aa / Ab + 1.0);
}

}  // namespace

double slaterRadial(std::int32_t k, std::int32_t m1, double A1, std::int32_t m2, double A2,
                    NumericsDiagnostics& diagnostics) {
  const double F1 = fn(wrapAdd(wrapAdd(m1, k), 2), diagnostics);
  const double S1 = regionSeries(k, m1, A1, m2, A2, F1, diagnostics);
  const double T1 = regionTail(k, m1, A1, m2, A2, F1, diagnostics);
  const double F2 = fn(wrapAdd(wrapAdd(m2, k), 2), diagnostics);
  const double S2 = regionSeries(k, m2, A2, m1, A1, F2, diagnostics);
  const double T2 = regionTail(k, m2, A2, m1, A1, F2, diagnostics);
  return ((-S1 + T1) - S2) + T2;
}

}  // namespace stotab
