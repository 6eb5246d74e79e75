#include "numerics/two_electron_sums.h"

#include "numerics/orbital_terms.h"
#include "numerics/slater_radial.h"
#include "numerics/wrap_int.h"

namespace stotab {

namespace {

// The shared loop structure: w of c, x of a, y of d, z of b, outermost first;
// each factor is taken when its loop variable is set. `densities` turns the
// four terms into (m1, A1, m2, A2).
template <typename Densities>
double fourFoldSum(const WaveFunction& wf, int a, int b, std::int32_t k, int c, int d,
                   NumericsDiagnostics& diagnostics, Densities densities) {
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
          std::int32_t m1 = 0, m2 = 0;
          double A1 = 0.0, A2 = 0.0;
          densities(ta, x, tb, z, tc, w, td, y, m1, A1, m2, A2);
          const double R = slaterRadial(k, m1, A1, m2, A2, diagnostics);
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
  // First density: x of a with w of c; second: z of b with y of d.
  return fourFoldSum(wf, a, b, k, c, d, diagnostics,
                     [](const OrbitalTerms& ta, int x, const OrbitalTerms& tb, int z,
                        const OrbitalTerms& tc, int w, const OrbitalTerms& td, int y,
                        std::int32_t& m1, double& A1, std::int32_t& m2, double& A2) {
                       m1 = wrapSub(wrapAdd(ta.n[x], tc.n[w]), 2);
                       A1 = ta.alpha[x] + tc.alpha[w];
                       m2 = wrapSub(wrapAdd(tb.n[z], td.n[y]), 2);
                       A2 = tb.alpha[z] + td.alpha[y];
                     });
}

double exchangeSum(const WaveFunction& wf, int a, int b, std::int32_t k, int c, int d,
                   NumericsDiagnostics& diagnostics) {
  // First density: x of a with y of d; second: w of c with z of b.
  return fourFoldSum(wf, a, b, k, c, d, diagnostics,
                     [](const OrbitalTerms& ta, int x, const OrbitalTerms& tb, int z,
                        const OrbitalTerms& tc, int w, const OrbitalTerms& td, int y,
                        std::int32_t& m1, double& A1, std::int32_t& m2, double& A2) {
                       m1 = wrapSub(wrapAdd(ta.n[x], td.n[y]), 2);
                       A1 = ta.alpha[x] + td.alpha[y];
                       m2 = wrapSub(wrapAdd(tc.n[w], tb.n[z]), 2);
                       A2 = tb.alpha[z] + tc.alpha[w];
                     });
}

}  // namespace stotab
