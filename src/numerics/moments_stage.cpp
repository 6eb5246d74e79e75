/*
 * Sums integrals over all ordered pairs of an orbital's terms, for the powers -2 to 2 of r, and
 * builds the norm, the radial means, the nuclear attraction and the kinetic energy from them. It
 * also fills result.l, which runOverlapStage compares, so this stage has to run first.
 */
#include "numerics/factorial_power.h"
#include "numerics/orbital_terms.h"
#include "numerics/stages.h"
#include "numerics/wrap_int.h"

namespace stotab {

namespace {

// I_m(a, b) = fn(n_a + n_b + m) * (C_b * C_a) * N_a * N_b / powInt(alpha_a + alpha_b, n_a + n_b + m + 1).
double pairTerm(const OrbitalTerms& t, int a, int b, double Na, double Nb, std::int32_t m,
                NumericsDiagnostics& diagnostics) {
  // For n = 1 twice and m = -2 the order is 0 and the exponent below 1.
  const std::int32_t order = wrapAdd(wrapAdd(t.n[a], t.n[b]), m);
  const double factorial = fn(order, diagnostics);
  const double power = powInt(t.alpha[a] + t.alpha[b], wrapAdd(order, 1));
  return factorial * (t.C[b] * t.C[a]) * Na * Nb / power;
}

RadialMoments orbitalMoments(const OrbitalTerms& t, double Z, NumericsDiagnostics& diagnostics) {
  RadialMoments s;
  for (int a = 0; a < t.count; ++a) {
    for (int b = 0; b < t.count; ++b) {
      // Both factors are taken anew for each pair, because a loud one reports on every use.
      const double Na = t.norm(a, diagnostics);
      const double Nb = t.norm(b, diagnostics);
      double I[5];
      for (std::int32_t m = -2; m <= 2; ++m) I[m + 2] = pairTerm(t, a, b, Na, Nb, m, diagnostics);
      s.meanInvR2 += I[0];
      s.meanInvR += I[1];
      s.norm += I[2];
      s.meanR += I[3];
      s.meanR2 += I[4];
      s.nuclearAttraction = s.nuclearAttraction - Z * I[1];
      // -1/2 of the radial Laplacian applied to the inner term b.
      const std::int32_t nb = t.n[b];
      const std::int32_t lb = t.l[b];
      // l(l + 1) - n(n - 1): 0 for n = 2, l = 1, and -6 for n = 3, l = 0.
      const std::int32_t angular = wrapSub(wrapMul(lb, wrapAdd(lb, 1)), wrapMul(nb, wrapSub(nb, 1)));
      const double alphaB = t.alpha[b];
      s.kinetic += 0.5 * angular * I[0];
      // With n = 1, l = 0, alphaB = 2, I[1] = 2 and I[2] = 1 this adds 4 - 2 = 2.
      s.kinetic = (s.kinetic + nb * I[1] * alphaB) - I[2] * alphaB * alphaB * 0.5;
    }
  }
  return s;
}

}  // namespace

void runMomentsStage(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics) {
  const double Z = static_cast<double>(wf.Z);
  const int orbitals = orbitalCount(wf);
  for (int i = 0; i < orbitals; ++i) {
    const WfTable& table = wf.tables[i];
    result.l[i] = angularOf(table.nl);
    result.moments[i] = orbitalMoments(OrbitalTerms(table), Z, diagnostics);
  }
}

}  // namespace stotab
