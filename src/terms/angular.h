#pragma once
// Exact angular coefficients of atomic energies in LS coupling, derived from
// 3j symbols and the diagonal Slater-Condon energies of determinants.
//
// A configuration is its occupied shells in order; integrals are keyed by the
// shells' positions in that list (0-based). An energy is
//   sum_i q_i h_i + sum_keys coefficient * integral,
// where F^k(a, a) also stands for the exchange within shell a.

#include <compare>
#include <cstdint>
#include <map>
#include <vector>

#include "model/wave_function.h"
#include "terms/rational.h"

namespace stotab::terms {

struct ShellShape {
  int l = 0;
  int q = 0;
  friend auto operator<=>(const ShellShape&, const ShellShape&) = default;
};
using Configuration = std::vector<ShellShape>;

struct IntegralKey {
  char kind = 'F';  // 'F' (direct) or 'G' (exchange between different shells)
  int k = 0;
  int a = 0;  // shell positions, a <= b
  int b = 0;
  friend auto operator<=>(const IntegralKey&, const IntegralKey&) = default;
};
using Coefficients = std::map<IntegralKey, Rational>;

// The 3j symbol (j1 j2 j3; m1 m2 m3) of integer momenta as its sign (-1, 0
// or 1) and its square, an exact fraction.
struct SignedSquare {
  int sign = 0;
  Rational square;
};
SignedSquare threeJ(int j1, int j2, int j3, int m1, int m2, int m3);

// c^k(l m, l m) = (-1)^m (2l+1) (l k l; 0 0 0) (l k l; -m 0 m).
Rational gauntDiagonal(int l, int m, int k);
// c^k(l1 m1, l2 m2)^2 = (2l1+1)(2l2+1) (l1 k l2; 0 0 0)^2 (l1 k l2; -m1 m1-m2 m2)^2.
Rational gauntSquared(int l1, int m1, int l2, int m2, int k);

// Slater's configuration-average two-electron coefficients.
Coefficients averageCoefficients(const Configuration& configuration);

// The two-electron coefficients of a term summed over its occurrences: the
// diagonal-sum combination of determinant energies at M_L = L, L + 1 and
// M_S = S, S + 1. `occurrences` is how often the term (2S+1 = Nspin, L)
// occurs; with exactly one, `sum` is the term's energy expression.
struct TermSum {
  int Nspin = 0;
  int L = 0;
  std::int64_t occurrences = 0;
  Coefficients sum;
};
TermSum termSum(const Configuration& configuration, int Nspin, int L);

// Every term of the configuration (occurrences above 0), lowest Nspin and L first.
std::vector<TermSum> allTermSums(const Configuration& configuration);

// The most determinants of the open shells that termSum and allTermSums
// enumerate; beyond, they throw std::length_error.
inline constexpr std::int64_t kMaxDeterminants = 20'000'000;

using stotab::shellCapacity;

}  // namespace stotab::terms
