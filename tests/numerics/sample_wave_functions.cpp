/*
 * Builds wave functions from short lists of orbitals and terms, all of them through
 * makeWaveFunction. The two large ones take pseudo-random coefficients and geometric exponents
 * from shellsOf, then layered puts the shells in filling order. The irregular samples are written
 * out by hand, each aimed at one kind of unusual input. Nothing here normalizes the orbitals or
 * checks that the electrons balance the charge.
 */
#include "sample_wave_functions.h"

#include <cmath>

namespace stotab::test {

WaveFunction makeWaveFunction(std::int32_t Z, const std::vector<OrbitalSpec>& orbitals) {
  WaveFunction wf;
  wf.Z = Z;
  wf.key = 2;
  wf.mxtabs = static_cast<std::int32_t>(orbitals.size());
  for (std::size_t i = 0; i < orbitals.size(); ++i) {
    WfTable& table = wf.tables[i];
    table.nl = orbitals[i].nl;
    table.occupation = orbitals[i].occupation;
    table.nterms = static_cast<std::int32_t>(orbitals[i].terms.size());
    for (std::size_t t = 0; t < orbitals[i].terms.size(); ++t) {
      const TermSpec& term = orbitals[i].terms[t];
      // The slots are assigned by index and never added, so the orbitals and terms given must fit
      // what a new WaveFunction holds.
      table.terms[t] = {term.nl, term.C, term.alpha};
    }
    // Z and nei are independent: the "open shells" sample has charge 24 but 22 electrons.
    wf.nei += orbitals[i].occupation;
  }
  return wf;
}

namespace {

// Coefficients in (-1, 1) from a fixed linear congruential sequence.
class Coefficients {
 public:
  explicit Coefficients(std::uint32_t seed) : state_(seed) {}
  double next() {
    // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same sequence on every platform.
    state_ = state_ * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2^23 lie in [0, 2) before the shift by -1; a state whose upper
    // bits equal 2^23 gives exactly 0. The low bits, the least random of such a generator, are
    // dropped.
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

 private:
  std::uint32_t state_;
};

struct BasisSpec {
  std::int32_t l;
  std::vector<std::int32_t> n;
  double largest;
  double smallest;
};

// Orbitals of one l sharing the exponents of `basis`, spread geometrically.
std::vector<OrbitalSpec> shellsOf(const BasisSpec& basis, const std::vector<std::int32_t>& principal,
                                  std::int32_t occupation, Coefficients& coefficients) {
  std::vector<OrbitalSpec> shells;
  const auto count = static_cast<int>(basis.n.size());
  for (std::int32_t n : principal) {
    // An nl code is 10 n + l, so n = 3 with l = 2 gives 32.
    OrbitalSpec orbital{10 * n + basis.l, occupation, {}};
    for (int t = 0; t < count; ++t) {
      // The first term gets the largest exponent and the last the smallest. For 14 terms from 90
      // to 0.9 the ratio between neighbours is 0.01^(1/13), about 0.70. A basis needs at least two
      // terms, or count - 1 is zero.
      const double alpha = basis.largest * std::pow(basis.smallest / basis.largest, t / double(count - 1));
      orbital.terms.push_back({10 * basis.n[t] + basis.l, coefficients.next(), alpha});
    }
    shells.push_back(orbital);
  }
  return shells;
}

// Each pair in order is an l and an index into the shells of that l, not a principal number: {1,
// 0} picks 2p, the first p shell.
WaveFunction layered(std::int32_t Z, const std::vector<std::vector<OrbitalSpec>>& byL,
                     const std::vector<std::pair<int, int>>& order) {
  std::vector<OrbitalSpec> orbitals;
  for (auto [l, index] : order) orbitals.push_back(byL[l][index]);
  return makeWaveFunction(Z, orbitals);
}

}  // namespace

WaveFunction heavyWaveFunction() {
  // One generator serves s, p and d in turn, so changing a basis or the order of these calls
  // changes the coefficients of every shell drawn later.
  Coefficients c(54);
  const auto s = shellsOf({0, {1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5}, 90.0, 0.9}, {1, 2, 3, 4, 5}, 2, c);
  const auto p = shellsOf({1, {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5}, 40.0, 0.95}, {2, 3, 4, 5}, 6, c);
  const auto d = shellsOf({2, {3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4}, 25.0, 1.1}, {3, 4}, 10, c);
  return layered(54, {s, p, d},
                 {{0, 0}, {0, 1}, {1, 0}, {0, 2}, {1, 1}, {2, 0}, {0, 3}, {1, 2}, {2, 1}, {0, 4}, {1, 3}});
}

WaveFunction mediumWaveFunction() {
  Coefficients c(36);
  const auto s = shellsOf({0, {1, 1, 2, 2, 3, 3, 3, 4, 4, 4}, 60.0, 0.9}, {1, 2, 3, 4}, 2, c);
  const auto p = shellsOf({1, {2, 2, 3, 3, 3, 4, 4, 4}, 30.0, 0.95}, {2, 3, 4}, 6, c);
  const auto d = shellsOf({2, {3, 3, 3, 4, 4, 4}, 15.0, 1.2}, {3}, 10, c);
  return layered(36, {s, p, d}, {{0, 0}, {0, 1}, {1, 0}, {0, 2}, {1, 1}, {2, 0}, {0, 3}, {1, 2}});
}

std::vector<NamedWaveFunction> sampleWaveFunctions() {
  std::vector<NamedWaveFunction> samples;
  auto add = [&](std::string name, std::int32_t Z, std::vector<OrbitalSpec> orbitals) {
    samples.push_back({std::move(name), makeWaveFunction(Z, orbitals)});
  };
  // Open p shell and an open d shell with one s electron, bases shared and not.
  add("open shells", 24,
      {{10, 2, {{10, 0.9, 23.0}, {10, 0.1, 14.5}, {20, 0.05, 9.0}}},
       {20, 2, {{10, -0.3, 23.0}, {10, -0.2, 14.5}, {20, 1.1, 9.0}}},
       {21, 6, {{21, 0.6, 11.0}, {21, 0.4, 5.2}, {31, 0.1, 2.0}}},
       {30, 2, {{10, 0.1, 23.0}, {10, 0.05, 14.5}, {20, -0.4, 9.0}}},
       {31, 5, {{21, -0.2, 11.0}, {21, -0.1, 5.2}, {31, 1.05, 2.0}}},
       {32, 4, {{32, 0.7, 6.0}, {32, 0.35, 2.5}, {42, 0.1, 1.1}}},
       {40, 1, {{10, -0.05, 23.0}, {20, 0.3, 4.0}, {30, 0.2, 1.5}, {40, 0.6, 0.9}}}});
  // A term code of 0 means n = 0 and l = 0.
  add("n = 0 term", 3,
      {{10, 2, {{10, 0.8, 2.7}, {0, 0.2, 1.9}}}, {20, 1, {{10, -0.2, 2.7}, {20, 1.0, 0.65}}}});
  // C++ division truncates toward zero: -21 splits into -2 and -1, and -3 into 0 and -3.
  add("negative nl codes", 5,
      {{10, 2, {{10, 0.9, 4.6}, {-21, 0.1, 2.0}}},
       {-12, 2, {{21, 0.7, 1.3}, {-3, 0.2, 0.8}}},
       {21, 1, {{21, 1.0, 1.4}}}});
  // Pairs of terms here have exponent sums that are zero (0.0 + 0.0) or negative (-0.7 - 0.7).
  add("zero and negative exponents", 4,
      {{10, 2, {{10, 0.9, 0.0}, {20, 0.2, 3.1}}},
       {20, 2, {{10, -0.2, 0.0}, {20, 1.0, -0.7}}},
       {21, 2, {{21, 1.0, 0.0}}}});
  // Terms such as 12 have n below l + 1. Two of them give a density with m = 0, which supports
  // orders up to 2, while two d shells ask for k = 4.
  add("orders beyond the densities", 21,
      {{10, 2, {{10, 1.0, 20.0}}},
       {21, 3, {{11, 0.8, 6.0}, {21, 0.3, 3.0}}},
       {32, 2, {{12, 0.9, 4.0}, {32, 0.2, 1.5}}},
       {42, 3, {{12, -0.3, 4.0}, {32, 1.0, 1.5}}},
       {50, 1, {{10, 0.1, 20.0}, {50, 1.0, 0.8}}}});
  add("l of 4 and 9", 20,
      {{10, 2, {{10, 1.0, 19.0}}},
       {54, 4, {{54, 1.0, 1.7}, {64, 0.2, 1.1}}},
       {55, 1, {{55, 1.0, 2.2}}},
       {99, 2, {{99, 1.0, 3.0}}},
       {109, 2, {{99, 0.5, 3.0}, {109, 0.5, 2.0}}}});
  // A double holds factorials up to 170!, so (2n)! is infinite for n = 100 and n = 86 but still
  // finite for n = 85.
  add("infinite factorials", 10,
      {{10, 2, {{10, 1.0, 9.6}}},
       {1000, 2, {{1000, 1.0, 40.0}, {10, 0.01, 9.6}}},
       {1001, 6, {{1001, 1.0, 45.0}}},
       {860, 2, {{860, 0.7, 30.0}, {850, 0.3, 28.0}}}});
  // The 2s orbital is occupied but has no terms; the 2p orbital has a term but no electrons.
  add("orbital without terms", 3,
      {{10, 2, {{10, 1.0, 2.7}}}, {20, 1, {}}, {21, 0, {{21, 1.0, 1.0}}}});
  return samples;
}

}  // namespace stotab::test
