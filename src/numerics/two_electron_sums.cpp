#include "numerics/two_electron_sums.h"

#include "numerics/orbital_terms.h"
#include "numerics/slater_radial.h"
#include "numerics/wrap_int.h"

namespace stotab {

namespace {

// The pair density of term s of p with term t of q: m = n_s + n_t - 2 and
// A = alpha_s + alpha_t.
struct PairDensity {
  std::int32_t m = 0;
  double A = 0.0;
};

PairDensity density(const OrbitalTerms& p, int s, const OrbitalTerms& q, int t) {
  return {wrapSub(wrapAdd(p.n[s], q.n[t]), 2), p.alpha[s] + q.alpha[t]};
}

// The shared loop structure: w of c, x of a, y of d, z of b, outermost first;
// each factor is taken when its loop variable is set. The first density holds
// x of a; the second z of b. With `exchange` x pairs with y of d and z with w
// of c, otherwise x with w and z with y.
double fourFoldSum(const WaveFunction& wf, int a, int b, std::int32_t k, int c, int d,
                   NumericsDiagnostics& diagnostics, bool exchange) {
  const OrbitalTerms ta(wf.tables[a]);
  const OrbitalTerms tb(wf.tables[b]);
  const OrbitalTerms tc(wf.tables[c]);
  const OrbitalTerms td(wf.tables[d]);
  double result = 0.0;
  for (int w = 0; w < tc.count; ++w) {
    const double Nw = tc.norm(w, diagnostics);
    for (int x = 0; x < ta.count; ++x) {
      const double Nx = ta.norm(x, diagnostics);
      for (int y = 0; y < td.count; ++y) {
        const double Ny = td.norm(y, diagnostics);
        for (int z = 0; z < tb.count; ++z) {
          const double Nz = tb.norm(z, diagnostics);
          const PairDensity first = exchange ? density(ta, x, td, y) : density(ta, x, tc, w);
          const PairDensity second = exchange ? density(tb, z, tc, w) : density(tb, z, td, y);
          const double R = slaterRadial(k, first.m, first.A, second.m, second.A, diagnostics);
          const double coefficients = ta.C[x] * tb.C[z] * td.C[y] * tc.C[w];
          result = result + R * coefficients * Nx * Nz * Nw * Ny;
        }
      }
    }
  }
  return result;
}

}  // namespace

double coulombSum(const WaveFunction& wf, int a, int b, std::int32_t k, int c, int d,
                  NumericsDiagnostics& diagnostics) {
  return fourFoldSum(wf, a, b, k, c, d, diagnostics, false);
}

double exchangeSum(const WaveFunction& wf, int a, int b, std::int32_t k, int c, int d,
                   NumericsDiagnostics& diagnostics) {
  return fourFoldSum(wf, a, b, k, c, d, diagnostics, true);
}

}  // namespace stotab
