#include "properties/radial_values.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "properties/grid_kernels.h"

namespace stotab::properties {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The value at r = 0 of singular / r^m + regular + O(r).
double limitAtZero(double singular, double regular) {
  if (std::isnan(singular)) return kNaN;
  if (singular != 0.0) return std::copysign(std::numeric_limits<double>::infinity(), singular);
  return regular;
}

}  // namespace

RadialPoint atNucleus(const OrbitalBasis& basis) {
  if (basis.singular) return {kNaN, kNaN, kNaN, kNaN, kNaN};
  // R = t0 + t1 r + t2 r^2 + ...: only terms with n <= 3 reach r^2.
  double t0 = 0.0, t1 = 0.0, t2 = 0.0;
  for (const Term& t : basis.terms) {
    const double a = t.alpha;
    if (t.n == 1) {
      t0 += t.cn;
      t1 += -a * t.cn;
      t2 += 0.5 * a * a * t.cn;
    } else if (t.n == 2) {
      t1 += t.cn;
      t2 += -a * t.cn;
    } else if (t.n == 3) {
      t2 += t.cn;
    }
  }
  RadialPoint point;
  point.R = t0;
  point.dR = t1;
  point.d2R = 2.0 * t2;
  // R R' / r = t0 t1 / r + (t1^2 + 2 t0 t2) + O(r); (R / r)^2 = t0^2 / r^2 + ... or t1^2 when t0 = 0.
  point.RdROverR = limitAtZero(t0 * t1, t1 * t1 + 2.0 * t0 * t2);
  point.ROverRSquared = limitAtZero(t0 * t0, t1 * t1);
  return point;
}

namespace {

// The sums of radialValues at the points x away from the nucleus (logX their
// logarithms), per orbital R, R', R'', R / r and R' / r, each n long.
STOTAB_LANES_INLINE void radialValuesAwayBody(std::span<const OrbitalBasis* const> bases,
                                              std::span<const double> x,
                                              std::span<const double> logX,
                                              std::span<double> sums) {
  const std::size_t count = bases.size();
  const std::size_t n = x.size();
  std::vector<double> buffer(3 * n);
  const auto array = [&](std::size_t k) { return std::span<double>(buffer.data() + k * n, n); };
  const std::span<double> e = array(0), power = array(1), scratch = array(2);
  const std::size_t terms = bases.front()->terms.size();
  for (std::size_t k = 0; k < terms; ++k) {
    const Term& shared = bases.front()->terms[k];
    const double n1 = static_cast<double>(shared.n);
    const double a = shared.alpha;
    for (std::size_t j = 0; j < n; ++j) e[j] = std::exp(-a * x[j]);
    powIntOver(x, static_cast<std::int32_t>(shared.n - 1), power, scratch);
    const double ll = (n1 - 1.0) * (n1 - 2.0);
    const double la = -2.0 * a * (n1 - 1.0);
    const double aa = a * a;
    for (std::size_t o = 0; o < count; ++o) {
      const Term& t = bases[o]->terms[k];
      double* R = sums.data() + 5 * n * o;
      double* dR = R + n;
      double* d2R = dR + n;
      double* ROverR = d2R + n;
      double* dROverR = ROverR + n;
      for (std::size_t j = 0; j < n; ++j) {
        // C N r^(n-1+s) e^(-alpha r) for s = 0, -1, -2: directly, or in
        // logarithms where a factor leaves the range of doubles (large
        // n alpha r, r close to 0) while the product may not.
        double zero = t.cn * power[j] * e[j];
        double minus1 = zero / x[j];
        double minus2 = minus1 / x[j];
        if (!(t.direct && e[j] >= DBL_MIN && finiteNormal(power[j]) && finiteNormal(zero) &&
              finiteNormal(minus1) && finiteNormal(minus2))) {
          const double L = t.logAbsCn + static_cast<double>(t.n - 1) * logX[j] - t.alpha * x[j];
          minus2 = t.sign * std::exp(L - 2.0 * logX[j]);
          minus1 = t.sign * std::exp(L - logX[j]);
          zero = t.sign * std::exp(L);
        }
        // Parts whose coefficient is zero are skipped: their power of r may
        // be infinite close to the nucleus.
        R[j] += zero;
        ROverR[j] += minus1;
        if (n1 != 1.0) {
          dR[j] += (n1 - 1.0) * minus1;
          dROverR[j] += (n1 - 1.0) * minus2;
        }
        dR[j] += -a * zero;
        dROverR[j] += -a * minus1;
        if (n1 != 1.0 && n1 != 2.0) d2R[j] += ll * minus2;
        if (n1 != 1.0) d2R[j] += la * minus1;
        d2R[j] += aa * zero;
      }
    }
  }
}

[[gnu::noinline]] void radialValuesAwayPortable(std::span<const OrbitalBasis* const> bases,
                                                std::span<const double> x,
                                                std::span<const double> logX,
                                                std::span<double> sums) {
  radialValuesAwayBody(bases, x, logX, sums);
}

[[gnu::noinline]] STOTAB_AVX2 void radialValuesAwayAvx2(std::span<const OrbitalBasis* const> bases,
                                                        std::span<const double> x,
                                                        std::span<const double> logX,
                                                        std::span<double> sums) {
  radialValuesAwayBody(bases, x, logX, sums);
}

void radialValuesAway(GridKernels kernels, std::span<const OrbitalBasis* const> bases,
                      std::span<const double> x, std::span<const double> logX,
                      std::span<double> sums) {
  if (STOTAB_HAS_AVX2_BUILD && kernels == GridKernels::kAvx2) {
    radialValuesAwayAvx2(bases, x, logX, sums);
  } else {
    radialValuesAwayPortable(bases, x, logX, sums);
  }
}

}  // namespace

void radialValues(std::span<const OrbitalBasis* const> bases, std::span<const double> r,
                  std::span<const RadialOutput> out, GridKernels kernels) {
  const std::size_t count = bases.size();
  // The limits at the nucleus; every other point goes through the terms.
  std::vector<std::size_t> away;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i] != 0.0) {
      away.push_back(i);
      continue;
    }
    for (std::size_t o = 0; o < count; ++o) {
      const RadialPoint point = atNucleus(*bases[o]);
      out[o].R[i] = point.R;
      out[o].dR[i] = point.dR;
      out[o].d2R[i] = point.d2R;
      out[o].RdROverR[i] = point.RdROverR;
      out[o].ROverRSquared[i] = point.ROverRSquared;
    }
  }
  const std::size_t n = away.size();
  std::vector<double> buffer(2 * n);
  const std::span<double> x(buffer.data(), n), logX(buffer.data() + n, n);
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = r[away[j]];
    logX[j] = std::log(x[j]);
  }
  // Per orbital: R, R', R'', R / r and R' / r.
  std::vector<double> sums(5 * n * count, 0.0);

  radialValuesAway(kernels, bases, x, logX, sums);
  for (std::size_t o = 0; o < count; ++o) {
    const double* R = sums.data() + 5 * n * o;
    const double* dR = R + n;
    const double* d2R = dR + n;
    const double* ROverR = d2R + n;
    const double* dROverR = ROverR + n;
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t i = away[j];
      out[o].R[i] = R[j];
      out[o].dR[i] = dR[j];
      out[o].d2R[i] = d2R[j];
      out[o].RdROverR[i] = R[j] * dROverR[j];
      out[o].ROverRSquared[i] = ROverR[j] * ROverR[j];
    }
  }
}

}  // namespace stotab::properties
