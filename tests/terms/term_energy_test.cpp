// Term energies of whole entries: closed forms, the published energies of
// the sample tables, the documented run's coefficient tables, the reasons
// where no energy is given, and the shared coefficient cache.

#include "terms/term_energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "library_entries.h"
#include "numerics/coefficients.h"
#include "terms/angular.h"

namespace stotab {
namespace {

WaveFunction oneTermAtom(int Z, int Nspin, int Ltot, std::vector<std::pair<int, int>> shells,
                         double alpha) {
  WaveFunction wf;
  wf.Z = Z;
  wf.Nspin = Nspin;
  wf.Ltot = Ltot;
  wf.mxtabs = static_cast<int>(shells.size());
  for (std::size_t i = 0; i < shells.size(); ++i) {
    WfTable& t = wf.tables[i];
    t.nl = shells[i].first;
    t.occupation = shells[i].second;
    t.nterms = 1;
    t.terms[0] = {shells[i].first, 1.0, alpha};
  }
  return wf;
}

// 1s2 on one term r^0 e^(-alpha r): E = alpha^2 - 2 Z alpha + 5 alpha / 8,
// T = alpha^2 (Hylleraas' variational helium).
TEST(TermEnergy, HeliumLikeClosedForm) {
  for (const auto& [Z, alpha] : {std::pair{2, 1.6875}, std::pair{1, 0.6875}, std::pair{10, 9.6875}}) {
    const TermEnergies e = computeTermEnergies(oneTermAtom(Z, 1, 0, {{10, 2}}, alpha));
    ASSERT_TRUE(e.total.has_value()) << e.reason;
    const double expected = alpha * alpha - 2 * Z * alpha + 5 * alpha / 8;
    EXPECT_NEAR(*e.total, expected, 1e-15 * std::fabs(expected));
    EXPECT_NEAR(*e.kinetic, alpha * alpha, 1e-15 * alpha * alpha);
    EXPECT_NEAR(e.average, expected, 1e-15 * std::fabs(expected));
    EXPECT_EQ(e.symbol, "1S");
    EXPECT_EQ(e.occurrences, 1);
    EXPECT_TRUE(e.reason.empty());
  }
}

// One term r^(n-1) e^(-alpha r) with momentum l: T = alpha^2 (n + 2 l (l+1)) / (2 n (2n-1)),
// <-Z/r> = -Z alpha / n (from <r^m> = (2n+m)! / ((2n)! (2 alpha)^m)). n = 50,
// alpha = 2000 overflows the plain normalisation (2 alpha)^(n+1/2).
TEST(TermEnergy, OneElectronEnergiesOfHighPowersStayFinite) {
  struct Case {
    int nl;
    double alpha;
  };
  for (const Case& c : {Case{500, 2000.0}, Case{503, 2000.0}, Case{10, 1.0}, Case{32, 0.01}}) {
    const int n = c.nl / 10;
    const int l = c.nl % 10;
    const TermEnergies e = computeTermEnergies(oneTermAtom(1, 2, l, {{c.nl, 1}}, c.alpha));
    ASSERT_TRUE(e.total.has_value()) << e.reason;
    const double T = c.alpha * c.alpha * (n + 2.0 * l * (l + 1)) / (2.0 * n * (2 * n - 1));
    const double V = -c.alpha / n;
    EXPECT_NEAR(*e.kinetic, T, 1e-14 * T);
    EXPECT_NEAR(*e.potential, V, 1e-14 * std::fabs(V));
  }
}

// The twelve published entries: E and T as published with the tables
// (tables-sample.json; Koga et al. 1999, 2000). The 7-digit coefficients
// reproduce E to 1e-7 relative; T moves linearly with their rounding (E only
// quadratically), and for He, Li and H- the rounded coefficients give T
// 1.3e-7, 1.2e-7 and 2.6e-7 away from the published value.
TEST(TermEnergy, PublishedEntriesOfTheSampleTables) {
  struct Published {
    const char* label;
    const char* term;
    double E, T;
    double tT = 1e-7;  // relative tolerance of T
  };
  const Published published[] = {
      {"He", "1S", -2.861679996, 2.861679997, 3e-7},  {"Li", "2S", -7.432726929, 7.432726945, 3e-7},
      {"Be", "1S", -14.573023167, 14.57302313},       {"C", "3P", -37.68861896, 37.68861896},
      {"Ne", "1S", -128.547098079, 128.54709814},     {"Ar", "1S", -526.817512711, 526.81751275},
      {"Cr", "7S", -1043.356375551, 1043.356375276},  {"Nb", "6D", -3753.597725705, 3753.597720324},
      {"Cs", "2S", -7553.933536555, 7553.933539793},  {"Ce", "1G", -8566.872534154, 8566.872517249},
      {"Fe+", "6D", -1262.213011144, 1262.213009361}, {"H-", "1S", -0.487929734, 0.487929734, 3e-7},
  };
  const std::vector<WaveFunction> entries =
      test::readLibraryEntries(std::string(STOTAB_TERMS_DATA) + "/tables-sample.src");
  ASSERT_EQ(entries.size(), std::size(published));
  TermCoefficientCache cache;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(published[i].label);
    const TermEnergies e = computeTermEnergies(entries[i], &cache);
    ASSERT_TRUE(e.total.has_value()) << e.reason;
    EXPECT_EQ(e.symbol, published[i].term);
    EXPECT_NEAR(*e.total, published[i].E, 1e-7 * std::fabs(published[i].E));
    EXPECT_NEAR(*e.kinetic, published[i].T, published[i].tT * published[i].T);
    EXPECT_NEAR(*e.virial, (published[i].E - published[i].T) / published[i].T, 1e-6);
  }
}

// The documented run's coefficients are the Hund terms of one open p or d
// shell, stored as binary32 values of fractions or of 7-digit decimals
// (-0.02040816 for -1/49): the exact ones agree to that rounding, 2.5e-7 relative.
TEST(TermEnergy, HundTermsAgreeWithTheDocumentedTables) {
  for (int l = 1; l <= 2; ++l) {
    for (int q = 1; q <= 4 * l + 2; ++q) {
      SCOPED_TRACE(std::to_string(l) + "^" + std::to_string(q));
      // Hund: spins parallel first, m = l, l-1, ... filled in that order.
      const int up = std::min(q, 2 * l + 1);
      const int down = q - up;
      int ml = 0;
      for (int i = 0; i < up; ++i) ml += l - i;
      for (int i = 0; i < down; ++i) ml += l - i;
      const terms::TermSum term = terms::termSum({{l, q}}, up - down + 1, ml);
      ASSERT_EQ(term.occurrences, 1);
      for (int k = 0; k <= 2 * l; k += 2) {
        const auto it = term.sum.find({'F', k, 0, 0});
        const double exact = it == term.sum.end() ? 0.0 : it->second.toDouble();
        const double stored = coulombCoefficient(1, l, q, k, 1, l, q);
        EXPECT_NEAR(stored, exact, 2.5e-7 * std::fabs(exact)) << "k=" << k;
      }
    }
  }
}

TEST(TermEnergy, ReasonsWhereNoEnergyIsGiven) {
  struct Case {
    std::vector<std::pair<int, int>> shells;
    int Nspin, L;
    int occurrences;
    std::string symbol, reason;
  };
  const Case cases[] = {
      {{{10, 2}, {32, 3}}, 2, 2, 2, "2D",
       "the term 2D occurs twice in the configuration 3d3: a single configuration gives no "
       "energy of one of them"},
      {{{43, 1}, {52, 1}}, 9, 2, 0, "9D", "the configuration 4f1 5d1 has no term 9D"},
      {{{10, 2}}, 0, 0, 0, "", "a configuration of closed shells has no term with Nspin = 0 and L = 0"},
      {{{21, 7}}, 2, 1, 0, "2P", "orbital 1 (2p7) holds more electrons than its shell's 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const TermEnergies e = computeTermEnergies(oneTermAtom(5, c.Nspin, c.L, c.shells, 2.0));
    EXPECT_EQ(e.reason, c.reason);
    EXPECT_EQ(e.symbol, c.symbol);
    EXPECT_EQ(e.occurrences, c.occurrences);
    EXPECT_FALSE(e.total.has_value());
    EXPECT_FALSE(e.virial.has_value());
    EXPECT_TRUE(e.coefficients.empty());
  }
  EXPECT_EQ(computeTermEnergies(oneTermAtom(5, 1, 0, {{10, 0}}, 2.0)).reason,
            "the entry has no electrons");
  EXPECT_EQ(computeTermEnergies(oneTermAtom(5, 1, 0, {{10, 2}}, -2.0)).reason,
            "orbital 1 (1s2) has a term (nl 10) that is no normalisable function: n must be at "
            "least 1 and the exponent positive");
  WaveFunction noTerms = oneTermAtom(5, 1, 0, {{10, 2}}, 2.0);
  noTerms.tables[0].nterms = 0;
  EXPECT_EQ(computeTermEnergies(noTerms).reason, "orbital 1 (1s2) has no terms");
  EXPECT_EQ(computeTermEnergies(oneTermAtom(5, 1, 18, {{10, 2}}, 2.0)).symbol, "");  // no letter
  EXPECT_EQ(computeTermEnergies(oneTermAtom(5, 1, 17, {{10, 2}}, 2.0)).symbol, "1W");
}

// Coefficients name the entry's own orbital numbers (an empty orbital
// between them is skipped) and give the exact fraction: 1s2 2s0 2p2 3P.
TEST(TermEnergy, CoefficientsNameTheEntrysOrbitals) {
  const TermEnergies e = computeTermEnergies(oneTermAtom(6, 3, 1, {{10, 2}, {20, 0}, {21, 2}}, 3.0));
  ASSERT_TRUE(e.total.has_value()) << e.reason;
  std::vector<std::string> text;
  for (const TermCoefficient& c : e.coefficients) {
    text.push_back(std::string(1, c.kind) + std::to_string(c.k) + "(" + std::to_string(c.a) + "," +
                   std::to_string(c.b) + ")=" + c.fraction);
  }
  // 1s2: F0; 1s-2p: 4 F0 - 4/6 2 G1 (average); 2p2 3P: F0 - F2/5.
  const std::vector<std::string> expected{"h0(1,1)=2",  "h0(3,3)=2",     "F0(1,1)=1", "F0(1,3)=4",
                                          "G1(1,3)=-2/3", "F0(3,3)=1", "F2(3,3)=-1/5"};
  EXPECT_EQ(text, expected);
}

TEST(TermEnergy, CacheIsSharedBetweenThreads) {
  const std::vector<WaveFunction> entries =
      test::readLibraryEntries(std::string(STOTAB_TERMS_DATA) + "/tables-sample.src");
  std::vector<TermEnergies> alone;
  for (const WaveFunction& wf : entries) alone.push_back(computeTermEnergies(wf));
  TermCoefficientCache cache;
  std::vector<std::vector<TermEnergies>> results(4);
  std::vector<std::thread> threads;
  for (auto& r : results) {
    threads.emplace_back([&] {
      for (const WaveFunction& wf : entries) r.push_back(computeTermEnergies(wf, &cache));
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(cache.size(), 11u);  // He and H- share 1s2 1S
  for (const auto& r : results) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(r[i].total, alone[i].total);
      EXPECT_EQ(r[i].coefficients.size(), alone[i].coefficients.size());
    }
  }
}

}  // namespace
}  // namespace stotab
