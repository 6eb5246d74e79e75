/*
 * Computes moments, two-electron integrals, energies and overlaps of a wave function by direct
 * summation over its Slater-type terms. The moments stage must run first, because it stores each
 * orbital's l in the result and the later stages read it there. The integrals stage then stores
 * one radial integral per orbital pair and k, and the energies stage weights these with the same
 * coefficient functions that decided which integrals to compute. Factorials of negative numbers
 * are reported through the shared diagnostics object, so the order of calls is also the order of
 * reports.
 */
#include "literal_evaluation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "numerics/wrap_int.h"
#include "core/fatal.h"

namespace stotab::test {

namespace {

// The angular coefficients case by case as their tables give them, kept apart
// from the code under test so that a wrong coefficient shows, each table
// evaluated in its order with a later step overriding an earlier one; then
// the project's two mends of the tables, as steps of their own.
// Occupation products are 32-bit integer products; single-precision constants
// are the stored binary32 values, widened.
constexpr double kThreshold = 9.999999747378752e-06;  // binary32 nearest to 0.00001

// Gives the weight of the direct integral of order k for shells i and j. Combinations that no
// table covers, such as k = 1, keep the initial 0.
double coulombCoefficient(int i, std::int32_t li, std::int32_t qi, std::int32_t k, int j, std::int32_t lj,
                          std::int32_t qj) {
  const bool same = i == j;
  // A lone electron does not repel itself, so this must come before the product below, which would
  // give 1.
  if (same && qi == 1) return 0.0;
  double a = 0.0;
  if (k == 0) {
    a = wrapMul(qi, qj);
    // Inside one shell each pair counts once: three electrons give 3 pairs, where the product
    // would give 9.
    if (same && qi >= 2 && qi <= 10) {
      constexpr double kPairs[] = {1, 3, 6, 10, 15, 21, 28, 36, 45};  // q (q - 1) / 2 for q = 2 to 10
      a = kPairs[qi - 2];
    }
  }
  if (k == 2 && li == 1 && lj == 1) {
    a = 0.0;
    if (qi == qj) {
      switch (qi) {
        case 2: a = -0.20000000298023224; break;
        case 3: a = -0.6000000238418579; break;
        case 4: a = -0.6000000238418579; break;
        case 5: a = -0.800000011920929; break;
        case 6: a = -1.2000000476837158; break;
      }
    }
  }
  if ((k == 2 || k == 4) && li == 2 && lj == 2) {
    a = 0.0;
    if (qi == qj) {
      const std::int32_t q = qi;
      // These entries take part in the table step only; k is 2 or 4 here, so the last step sets
      // them back to 0.
      if (!same) {
        switch (q) {
          case 3: a = -0.095238097012043; break;
          case 4: a = -0.190476194024086; break;
          case 5: a = -0.3174603283405304; break;
          case 6: a = -0.4761904776096344; break;
          case 7: a = -0.6666666865348816; break;
          case 8: a = -0.8888888955116272; break;
          case 9: a = -1.1428571939468384; break;
        }
      } else if (k == 2) {
        switch (q) {
          case 2: a = -0.16326530277729034; break;
          case 3: a = -0.30612245202064514; break;
          case 4: a = -0.4285714328289032; break;
          case 5: a = -0.7142857313156128; break;
          case 6: a = -0.7142857313156128; break;
          case 7: a = -0.8775510191917419; break;
          case 8: a = -1.0204081535339355; break;
          case 9: a = -1.1428571939468384; break;
          case 10: a = -1.4285714626312256; break;
        }
      } else {
        // Differs from the k = 2 table at q = 2, 3, 7 and 8 only.
        switch (q) {
          case 2: a = -0.020408159121870995; break;
          case 3: a = -0.16326530277729034; break;
          case 4: a = -0.4285714328289032; break;
          case 5: a = -0.7142857313156128; break;
          case 6: a = -0.7142857313156128; break;
          case 7: a = -0.7346938848495483; break;
          case 8: a = -0.8775510191917419; break;
          case 9: a = -1.1428571939468384; break;
          case 10: a = -1.4285714626312256; break;
        }
      }
    }
  }
  // Mend: two different shells meet only through F^0.
  if (k > 0 && !same) a = 0.0;
  return a;
}

// Gives the weight of the exchange integral of order k, zero or negative for positive occupations.
// It is unchanged when the two shells are swapped, and 0 for i == j at every k, because each case
// needs either different shells or different l.
double exchangeCoefficient(int i, std::int32_t li, std::int32_t qi, std::int32_t k, int j, std::int32_t lj,
                           std::int32_t qj) {
  const bool same = i == j;
  const double qq = wrapMul(qi, qj);
  // The factor 2 is applied in 32-bit arithmetic before widening, so a large product wraps again
  // here; doubling qq as a double would give another value.
  const double qq2 = wrapMul(wrapMul(qi, qj), 2);
  const double qq3 = wrapMul(wrapMul(qi, qj), 3);
  constexpr double kB = 0.20000000298023224;  // binary32 nearest to 0.2
  double b = 0.0;
  if (k == 0 && !same) {
    if (li == 0 && lj == 0) b = -(qq / 2);
    if (li == 1 && lj == 1) b = -(qq / 6);
    if (li == 2 && lj == 2) b = -(qq / 10);
  }
  if (k == 1) {
    if ((li == 1 && lj == 0) || (li == 0 && lj == 1)) b = -(qq / 6);
    // For p^6 with d^10, qq2 is 120 and the weight at k = 1 is -4; at k = 3, qq3 is 180 and the
    // weight is -180/70.
    if ((li == 1 && lj == 2) || (li == 2 && lj == 1)) b = -(qq2 / 30);
  }
  if (k == 2) {
    if (li == 0 && qi == 2 && lj == 2) b = -(qj * kB);
    if (lj == 0 && qj == 2 && li == 2) b = -(qi * kB);
    // The tables give -1 for a single s electron whatever the d occupation; the last step replaces
    // it, for example by -0.6 for three d electrons.
    if (li == 0 && qi == 1 && lj == 2) b = -1.0;
    if (lj == 0 && qj == 1 && li == 2) b = -1.0;
    if (!same && li == 1 && lj == 1) b = -(qq2 / 30);
    if (!same && li == 2 && lj == 2) b = -(qq2 / 70);
  }
  if (k == 3 && ((li == 1 && lj == 2) || (li == 2 && lj == 1))) b = -(qq3 / 70);
  if (k == 4 && !same && li == 2 && lj == 2) b = -(qq2 / 70);
  // Mend: one s electron with q d electrons is parallel to min(q, 5) of them.
  if (k == 2 && li == 0 && qi == 1 && lj == 2) b = -(std::min(qj, 5) / 5.0);
  if (k == 2 && lj == 0 && qj == 1 && li == 2) b = -(std::min(qi, 5) / 5.0);
  return b;
}

struct LiteralMath {
  NumericsDiagnostics& diagnostics;

  // Multiplies upwards from 1, which fixes the rounding once the product no longer fits a double
  // exactly. A negative k is reported and then counts as 1, like 0 and 1. From k = 171 the result
  // is infinity.
  double fn(std::int32_t k) {
    if (k < 0) diagnostics.negativeFactorial(k);
    double result = 1.0;
    if (k <= 1) return 1.0;
    for (std::int32_t i = 1; i <= k; ++i) result = i * result;
    return result;
  }

  static double powInt(double x, std::int32_t e) {
    if (x == 0.0 && e == 0) return 1.0;
    // Has to precede the reciprocal below, which would turn the zero into infinity and let the
    // calculation run on.
    if (x == 0.0 && e < 0) {
      throw FatalError(errc::kZeroToNegativePower, "COMPUTE", "powInt",
                       "zero raised to the negative power " + std::to_string(e));
    }
    if (e == 0) return 1.0;
    std::uint32_t count = static_cast<std::uint32_t>(e);
    if (e < 0) {
      // The reciprocal is taken once and then powered. Powering first and inverting last would
      // round differently.
      x = 1.0 / x;
      // Unsigned negation yields the magnitude even for the lowest 32-bit value, whose signed
      // negation would overflow: -3 becomes 3.
      count = 0u - count;
    }
    double result = 1.0;
    // Walks the bits of count from the lowest: for 5 the result takes x, skips x^2 and takes x^4.
    for (;;) {
      if (count % 2 == 1) result = result * x;
      count = count / 2;
      if (count == 0) break;
      x = x * x;
    }
    return result;
  }

  // The square root of (2 alpha)^(2n + 1) / (2n)!. For n = 1 and alpha = 1 that is sqrt(8 / 2) =
  // 2.
  double stoNormFactor(std::int32_t n, double alpha) {
    const double power = powInt(2.0 * alpha, wrapAdd(wrapMul(2, n), 1));
    const double factorial = fn(wrapMul(2, n));
    return std::sqrt(power / factorial);
  }

  // Double integral over r1^(m1 + 2) exp(-A1 r1) and r2^(m2 + 2) exp(-A2 r2) with the kernel r<^k
  // / r>^(k + 1). T1 - S1 is the region where r1 is the smaller radius, T2 - S2 the other. With k
  // = m1 = m2 = 0 and A1 = A2 = 2, S1 is 0.02734375 and T1 is 0.046875, so the two equal halves
  // add up to 0.0390625; times the four norms of 2 this is 5/8, the known 1s-1s value.
  double slaterRadial(std::int32_t k, std::int32_t m1, double A1, std::int32_t m2, double A2) {
    const double F1 = fn(m1 + k + 2);
    double S1 = 0.0;
    // Stops one short of the full series from the repeated partial integration; the last term is
    // the 1 / d part of T1.
    for (std::int32_t p = 0; p <= m1 + k + 1; ++p) {
      const double a = fn(m1 + k + 2 - p);
      const double b = powInt(A1, p + 1);
      const double c = fn(m1 + m2 + 3 - p);
      const double d = powInt(A1 + A2, m1 + m2 + 4 - p);
      S1 = S1 + ((F1 / a) / b) * c / d;
    }
    double T1;
    if (k < m2 + 2) {
      const double a = fn(m2 - k + 1);
      const double b = powInt(A1, m1 + k + 3);
      const double c = powInt(A2, m2 - k + 2);
      const double d = powInt(A1 + A2, m2 - k + 2);
      T1 = ((a * F1) / b) * (1 / c - 1 / d);
    } else {
      // At k = m2 + 2 the integrand of T1 falls to 1/r. Its two parts diverge separately, but
      // their difference is this logarithm.
      const double b = powInt(A1, m1 + k + 3);
      T1 = (F1 / b) * std::log(A1 / A2 + 1);
    }
    const double F2 = fn(m2 + k + 2);
    double S2 = 0.0;
    for (std::int32_t p = 0; p <= m2 + k + 1; ++p) {
      const double a = fn(m2 + k + 2 - p);
      const double b = powInt(A2, p + 1);
      const double c = fn(m1 + m2 + 3 - p);
      const double d = powInt(A1 + A2, m1 + m2 + 4 - p);
      S2 = S2 + ((F2 / a) / b) * c / d;
    }
    double T2;
    if (k < m1 + 2) {
      const double a = fn(m1 - k + 1);
      const double b = powInt(A2, m2 + k + 3);
      const double c = powInt(A1, m1 - k + 2);
      const double d = powInt(A1 + A2, m1 - k + 2);
      T2 = ((a * F2) / b) * (1 / c - 1 / d);
    } else {
      const double b = powInt(A2, m2 + k + 3);
      T2 = (F2 / b) * std::log(A2 / A1 + 1);
    }
    // The sums and the T terms partly cancel, so regrouping them could change the last bits.
    return ((-S1 + T1) - S2) + T2;
  }

};

// Holds references only, so the wave function, result and diagnostics must outlive it.
struct Literal : LiteralMath {
  Literal(const WaveFunction& w, Evaluation& o, NumericsDiagnostics& d) : LiteralMath{d}, wf(w), out(o) {}
  const WaveFunction& wf;
  Evaluation& out;

  const StoTerm& term(int orbital, int t) const { return wf.tables[orbital].terms[t]; }
  static std::int32_t nOf(const StoTerm& t) { return t.nl / 10; }
  // The code nl holds n in the tens and l in the units: 32 gives n = 3 and l = 2.
  static std::int32_t lOf(const StoTerm& t) { return t.nl - 10 * (t.nl / 10); }
  double normOf(const StoTerm& t) { return stoNormFactor(nOf(t), t.alpha); }

  // Integral of r^m between two normalised terms, (na + nb + m)! / (alpha sum)^(na + nb + m + 1)
  // times norms and coefficients. Two 1s terms with exponent 1 give 2!/8 * 2 * 2 = 1 for m = 0.
  double pairTerm(const StoTerm& a, const StoTerm& b, double Na, double Nb, std::int32_t m) {
    const double f = fn(wrapAdd(wrapAdd(nOf(a), nOf(b)), m));
    const double p = powInt(a.alpha + b.alpha, wrapAdd(wrapAdd(wrapAdd(nOf(a), nOf(b)), m), 1));
    return f * (b.C * a.C) * Na * Nb / p;
  }

  void moments() {
    const double Z = wf.Z;
    for (int i = 0; i < wf.mxtabs; ++i) {
      const WfTable& table = wf.tables[i];
      out.l[i] = table.nl - 10 * (table.nl / 10);
      double invR2 = 0.0, invR = 0.0, norm = 0.0, r = 0.0, r2 = 0.0, kinetic = 0.0, nuclear = 0.0;
      for (int a = 0; a < table.nterms; ++a) {
        for (int b = 0; b < table.nterms; ++b) {
          const StoTerm& ta = term(i, a);
          const StoTerm& tb = term(i, b);
          const double Na = normOf(ta);
          const double Nb = normOf(tb);
          // The five powers are evaluated from lowest to highest, and a negative factorial is
          // reported in that order.
          const double Im2 = pairTerm(ta, tb, Na, Nb, -2);
          const double Im1 = pairTerm(ta, tb, Na, Nb, -1);
          const double I0 = pairTerm(ta, tb, Na, Nb, 0);
          const double I1 = pairTerm(ta, tb, Na, Nb, 1);
          const double I2 = pairTerm(ta, tb, Na, Nb, 2);
          invR2 += Im2;
          invR += Im1;
          norm += I0;
          r += I1;
          r2 += I2;
          nuclear = nuclear - Z * Im1;
          const std::int32_t lb = lOf(tb);
          const std::int32_t nb = nOf(tb);
          // Combines the centrifugal l(l + 1) with the n(n - 1) from differentiating r^n twice: 0
          // for 1s and 2p, -2 for 2s.
          const std::int32_t angular = wrapSub(wrapMul(lb, wrapAdd(lb, 1)), wrapMul(nb, wrapSub(nb, 1)));
          // The kinetic operator acts on term b alone, so a pair and its mirror image contribute
          // differently and both are needed. For 1s with exponent 1 the parts are 0 + 1 - 0.5 =
          // 0.5.
          kinetic += 0.5 * angular * Im2;
          kinetic = (kinetic + nb * Im1 * tb.alpha) - I0 * tb.alpha * tb.alpha * 0.5;
        }
      }
      out.moments[i] = {invR2, invR, norm, r, r2, kinetic, nuclear};
    }
  }

  // Sums the radial integral over every choice of one term from each of four orbitals. The direct
  // form pairs a with c and b with d; exchange pairs a with d and c with b. Orbitals of 5 and 4
  // terms cost 400 integrals.
  double fourFold(int a, int b, std::int32_t k, int c, int d, bool exchange) {
    double result = 0.0;
    for (int w = 0; w < wf.tables[c].nterms; ++w) {
      const StoTerm& tw = term(c, w);
      const double Nw = normOf(tw);
      for (int x = 0; x < wf.tables[a].nterms; ++x) {
        const StoTerm& tx = term(a, x);
        const double Nx = normOf(tx);
        for (int y = 0; y < wf.tables[d].nterms; ++y) {
          const StoTerm& ty = term(d, y);
          const double Ny = normOf(ty);
          for (int z = 0; z < wf.tables[b].nterms; ++z) {
            const StoTerm& tz = term(b, z);
            const double Nz = normOf(tz);
            double R;
            if (exchange) {
              R = slaterRadial(k, nOf(tx) + nOf(ty) - 2, tx.alpha + ty.alpha, nOf(tw) + nOf(tz) - 2,
                               tz.alpha + tw.alpha);
            } else {
              R = slaterRadial(k, nOf(tx) + nOf(tw) - 2, tx.alpha + tw.alpha, nOf(tz) + nOf(ty) - 2,
                               tz.alpha + ty.alpha);
            }
            result = result + R * (tx.C * tz.C * ty.C * tw.C) * Nx * Nz * Nw * Ny;
          }
        }
      }
    }
    return result;
  }

  std::int32_t q(int i) const { return wf.tables[i].occupation; }

  // Fills j <= i and k up to the sum of both l values. Entries outside that range are not written
  // and keep what the caller's result held.
  void integrals() {
    for (int i = 0; i < wf.mxtabs; ++i) {
      for (int j = 0; j <= i; ++j) {
        for (std::int32_t k = 0; k <= out.l[i] + out.l[j]; ++k) {
          const double a = coulombCoefficient(i, out.l[i], q(i), k, j, out.l[j], q(j));
          // A negligible weight stores 0 without evaluating the integral, so no factorial reports
          // arise from it either.
          out.coulomb[k][i][j] = std::fabs(a) > kThreshold ? fourFold(i, j, k, i, j, false) : 0.0;
          const double b = exchangeCoefficient(i, out.l[i], q(i), k, j, out.l[j], q(j));
          out.exchange[k][i][j] = std::fabs(b) > kThreshold ? fourFold(i, j, k, i, j, true) : 0.0;
        }
      }
    }
  }

  void energies() {
    double kinetic = 0.0, nuclear = 0.0, repulsion = 0.0;
    for (int i = 0; i < wf.mxtabs; ++i) {
      for (int j = 0; j <= i; ++j) {
        for (std::int32_t k = 0; k <= out.l[i] + out.l[j]; ++k) {
          const double a = coulombCoefficient(i, out.l[i], q(i), k, j, out.l[j], q(j));
          if (std::fabs(a) > kThreshold) repulsion += out.coulomb[k][i][j] * a;
        }
      }
      // A second pass over j, so that shell i adds all its direct terms before its first exchange
      // term; merging the loops would change the rounding.
      for (int j = 0; j <= i; ++j) {
        for (std::int32_t k = 0; k <= out.l[i] + out.l[j]; ++k) {
          const double b = exchangeCoefficient(i, out.l[i], q(i), k, j, out.l[j], q(j));
          if (std::fabs(b) > kThreshold) repulsion += out.exchange[k][i][j] * b;
        }
      }
      // Moments are per electron, hence the factor of the occupation.
      kinetic += q(i) * out.moments[i].kinetic;
      nuclear += q(i) * out.moments[i].nuclearAttraction;
    }
    out.energy.potentialEnergy = repulsion + nuclear;
    out.energy.totalEnergy = (repulsion + nuclear) + kinetic;
    out.energy.kineticEnergy = kinetic;
    // Without orbitals both energies are 0 and the ratio is NaN.
    out.energy.virialRatio = out.energy.potentialEnergy / out.energy.kineticEnergy;
    out.energy.repulsionEnergy = repulsion;
  }

  // Same integral as pairTerm with m = 0, but the norms are multiplied in the opposite order,
  // which can alter the last bit.
  double overlap(int i, int j) {
    double sum = 0.0;
    for (int a = 0; a < wf.tables[i].nterms; ++a) {
      const StoTerm& ta = term(i, a);
      const double Na = normOf(ta);
      for (int b = 0; b < wf.tables[j].nterms; ++b) {
        const StoTerm& tb = term(j, b);
        const double Nb = normOf(tb);
        const double f = fn(nOf(tb) + nOf(ta));
        const double p = powInt(tb.alpha + ta.alpha, nOf(tb) + nOf(ta) + 1);
        sum += f * (ta.C * tb.C) * Nb * Na / p;
      }
    }
    return sum;
  }

  void overlaps() {
    for (int i = 0; i < wf.mxtabs; ++i) {
      for (int j = i; j < wf.mxtabs; ++j) {
        out.overlap[i][j] = 0.0;
        // Orbitals of different l are orthogonal through their angular parts. The diagonal stays
        // 0, as the norm is already among the moments.
        if (j != i && out.l[j] == out.l[i]) out.overlap[i][j] = overlap(i, j);
      }
    }
  }
};

}  // namespace

double literalFn(std::int32_t k, NumericsDiagnostics& diagnostics) { return LiteralMath{diagnostics}.fn(k); }

double literalSlaterRadial(std::int32_t k, std::int32_t m1, double A1, std::int32_t m2, double A2,
                           NumericsDiagnostics& diagnostics) {
  return LiteralMath{diagnostics}.slaterRadial(k, m1, A1, m2, A2);
}

void literalEvaluateWaveFunction(const WaveFunction& wf, Evaluation& result,
                                 NumericsDiagnostics& diagnostics) {
  Literal literal(wf, result, diagnostics);
  // If powInt throws in any stage, the exception leaves this function and result keeps what was
  // stored up to then.
  literal.moments();
  literal.integrals();
  literal.energies();
  literal.overlaps();
}

}  // namespace stotab::test
