/*
 * Computes the energies of the LS terms of a configuration as exact rational combinations of the
 * Slater integrals F^k and G^k, without diagonalising a matrix. openShell sums the determinants of
 * one shell in buckets of equal M_L and 2 M_S, and DeterminantWalk joins one bucket per open shell
 * wherever the totals hit a Target. termSum and allTermSums then take differences of the targets'
 * sums to isolate a term, and add the closed shells' part from sharedPart. The angular factors
 * come from threeJ, mostly by way of the two gaunt functions. A result is summed over all
 * occurrences of its term, not averaged.
 */
#include "terms/angular.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

namespace stotab::terms {

namespace {

std::int64_t factorial(int n) {
  // 20! is the largest factorial that fits a signed 64-bit integer.
  if (n < 0 || n > 20) throw std::overflow_error("a factorial outside 0..20");
  std::int64_t f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

// Compares with 0 because n % 2 is -1 for a negative odd n: parity(-3) is -1.
int parity(int n) { return (n % 2 == 0) ? 1 : -1; }

// Keeps the map free of zeros: a zero is not inserted, and a sum that cancels, such as 1/2 and
// -1/2, is erased.
void add(Coefficients& into, const IntegralKey& key, const Rational& value) {
  if (value.isZero()) return;
  auto [it, inserted] = into.try_emplace(key, value);
  if (!inserted) {
    it->second += value;
    if (it->second.isZero()) into.erase(it);
  }
}

// into and from must be different maps, since add can erase an entry while from is being walked.
void addScaled(Coefficients& into, const Coefficients& from, const Rational& factor) {
  for (const auto& [key, value] : from) add(into, key, value * factor);
}

// ---------------------------------------------------------------------------
// Determinants of the open shells.
//
// A spin-orbital of a shell of momentum l has the local index 2 (m + l) + s,
// s = 0 for spin up and 1 for spin down. The subsets of q spin-orbitals of a
// shell are grouped by their M_L and 2 M_S ("buckets"); for the sums over
// determinants a bucket needs only its size, how many of its subsets hold
// each spin-orbital, and the sum of its subsets' energies within the shell.

struct Bucket {
  int ml = 0;
  int ms2 = 0;
  std::int64_t count = 0;
  // The values add up to count times the shell's q, because each subset holds q spin-orbitals.
  std::vector<std::int64_t> holds;  // per spin-orbital
  std::vector<Rational> inner;      // coefficient of F^k(s, s) by k / 2, summed over the subsets
};

struct OpenShell {
  int position = 0;  // in the configuration
  int l = 0;
  std::vector<Bucket> buckets;
  // Largest |M_L| and |2 M_S| among the buckets; the walk prunes with them.
  int maxMl = 0;
  int maxMs2 = 0;
};

// Energy of a pair of spin-orbitals (m1, s1), (m2, s2) within one shell of
// momentum l: the coefficients of F^k, by k / 2.
std::vector<Rational> innerPair(int l, int m1, int s1, int m2, int s2) {
  std::vector<Rational> c(static_cast<std::size_t>(l + 1));
  // Odd k and k above 2 l vanish, so l + 1 slots are enough.
  for (int k = 0; k <= 2 * l; k += 2) {
    Rational value = gauntDiagonal(l, m1, k) * gauntDiagonal(l, m2, k);
    // Exchange acts between equal spins only. Within one shell it belongs to the same F^k, so it
    // is taken off the direct value.
    if (s1 == s2) value -= gauntSquared(l, m1, l, m2, k);
    c[static_cast<std::size_t>(k / 2)] = value;
  }
  return c;
}

// Runs through the subsets as bit masks, bit a standing for spin-orbital a. It first counts how
// many subsets of a bucket hold each pair and weights the pair energies afterwards, so the
// rational arithmetic is done per pair and bucket, not per subset.
OpenShell openShell(int position, const ShellShape& shape) {
  const int l = shape.l;
  const int size = shellCapacity(l);
  // A capacity of 30 is l = 7. The masks are 32 bits wide, and 1u << size needs a size below that.
  if (size > 30) throw std::overflow_error("an open shell with l above 7");
  OpenShell shell{position, l, {}, 0, 0};

  // Pair energies within the shell, by spin-orbital pair.
  std::vector<std::vector<std::vector<Rational>>> pair(
      static_cast<std::size_t>(size), std::vector<std::vector<Rational>>(static_cast<std::size_t>(size)));
  // Decodes the local index: for l = 1, a = 4 is m = 1 with spin up and a = 5 the same m with spin
  // down. Only a < b is filled, so each pair counts once.
  for (int a = 0; a < size; ++a) {
    for (int b = a + 1; b < size; ++b) {
      pair[a][b] = innerPair(l, a / 2 - l, a % 2, b / 2 - l, b % 2);
    }
  }

  // Maps M_L and 2 M_S to a place in shell.buckets; pairCounts must grow in step with that vector.
  std::map<std::pair<int, int>, std::size_t> where;
  std::vector<std::vector<std::int64_t>> pairCounts;  // per bucket, size * size
  for (std::uint32_t mask = 0; mask < (1u << size); ++mask) {
    // For p2, 15 of the 64 masks pass.
    if (__builtin_popcount(mask) != shape.q) continue;
    int ml = 0;
    int ms2 = 0;
    for (int a = 0; a < size; ++a) {
      if ((mask >> a) & 1u) {
        ml += a / 2 - l;
        ms2 += (a % 2 == 0) ? 1 : -1;
      }
    }
    auto [it, inserted] = where.try_emplace({ml, ms2}, shell.buckets.size());
    if (inserted) {
      shell.buckets.push_back(Bucket{ml, ms2, 0, std::vector<std::int64_t>(size), {}});
      pairCounts.emplace_back(static_cast<std::size_t>(size * size));
    }
    // Looked up after the push_back, which may have moved the buckets.
    Bucket& bucket = shell.buckets[it->second];
    std::vector<std::int64_t>& counts = pairCounts[it->second];
    ++bucket.count;
    for (int a = 0; a < size; ++a) {
      if (!((mask >> a) & 1u)) continue;
      ++bucket.holds[a];
      for (int b = a + 1; b < size; ++b) {
        if ((mask >> b) & 1u) ++counts[a * size + b];
      }
    }
    shell.maxMl = std::max(shell.maxMl, std::abs(ml));
    shell.maxMs2 = std::max(shell.maxMs2, std::abs(ms2));
  }
  for (std::size_t i = 0; i < shell.buckets.size(); ++i) {
    Bucket& bucket = shell.buckets[i];
    bucket.inner.assign(static_cast<std::size_t>(l + 1), Rational{});
    for (int a = 0; a < size; ++a) {
      for (int b = a + 1; b < size; ++b) {
        const std::int64_t n = pairCounts[i][a * size + b];
        if (n == 0) continue;
        for (int kk = 0; kk <= l; ++kk) bucket.inner[kk] += pair[a][b][kk] * Rational(n);
      }
    }
  }
  return shell;
}

// Energy of an electron of shell s (momentum ls, m1, spin s1) with one of
// shell t (lt, m2, spin s2), keyed by the shells' positions.
struct CrossTable {
  int ls = 0;
  int lt = 0;
  // direct[k / 2][m1 + ls][m2 + lt] for F^k; exchange[k][..][..] for G^k (same spins only)
  std::vector<std::vector<std::vector<Rational>>> direct;
  // Indexed by k itself, not k / 2, because the allowed k are odd when ls + lt is odd.
  std::vector<std::vector<std::vector<Rational>>> exchange;
};

CrossTable crossTable(int ls, int lt) {
  CrossTable table{ls, lt, {}, {}};
  const int ns = 2 * ls + 1;
  const int nt = 2 * lt + 1;
  const auto grid = [&] {
    return std::vector<std::vector<Rational>>(static_cast<std::size_t>(ns),
                                              std::vector<Rational>(static_cast<std::size_t>(nt)));
  };
  // Beyond twice the smaller momentum one of the two factors is zero.
  for (int k = 0; k <= 2 * std::min(ls, lt); k += 2) {
    auto g = grid();
    for (int m1 = -ls; m1 <= ls; ++m1) {
      for (int m2 = -lt; m2 <= lt; ++m2) {
        g[m1 + ls][m2 + lt] = gauntDiagonal(ls, m1, k) * gauntDiagonal(lt, m2, k);
      }
    }
    table.direct.push_back(std::move(g));
  }
  for (int k = 0; k <= ls + lt; ++k) {
    auto g = grid();
    // A k that fails the test keeps a grid of zeros, so that the index stays k: s with p has zeros
    // at k = 0 and values at k = 1.
    if (k >= std::abs(ls - lt) && (ls + lt + k) % 2 == 0) {
      for (int m1 = -ls; m1 <= ls; ++m1) {
        for (int m2 = -lt; m2 <= lt; ++m2) g[m1 + ls][m2 + lt] = gauntSquared(ls, m1, lt, m2, k);
      }
    }
    table.exchange.push_back(std::move(g));
  }
  return table;
}

// A place where sums are wanted. count and sum must start at zero and empty, since the walk only
// adds to them.
struct Target {
  int ml = 0;
  int ms2 = 0;
  std::int64_t count = 0;
  Coefficients sum;
};

// Chooses one bucket per open shell, depth first. A full choice stands for every combination of
// the buckets' subsets, whose energies follow from counts alone, without listing the determinants.
class DeterminantWalk {
 public:
  DeterminantWalk(std::vector<OpenShell> shells, std::vector<Target>& targets)
      : shells_(std::move(shells)), targets_(targets), chosen_(shells_.size()) {
    const std::size_t n = shells_.size();
    reachMl_.assign(n + 1, 0);
    reachMs2_.assign(n + 1, 0);
    // Sums from the back: entry i is the most that shells i and later can still add to |M_L| or |2
    // M_S|. Entry n is 0, so at full depth only an exact match passes.
    for (std::size_t i = n; i-- > 0;) {
      reachMl_[i] = reachMl_[i + 1] + shells_[i].maxMl;
      reachMs2_[i] = reachMs2_[i + 1] + shells_[i].maxMs2;
    }
    for (std::size_t s = 0; s < n; ++s) {
      for (std::size_t t = s + 1; t < n; ++t) {
        cross_.emplace(std::make_pair(s, t), crossTable(shells_[s].l, shells_[t].l));
      }
    }
  }

  // Adds to the targets without clearing them, so a second run would double every sum.
  void run() { walk(0, 0, 0); }

 private:
  void walk(std::size_t depth, int ml, int ms2) {
    bool reachable = false;
    for (const Target& target : targets_) {
      // With a target at M_L = 5, a partial sum of 1 and a reach of 3, the gap of 4 rules this
      // target out; a branch ends when no target is left.
      if (std::abs(target.ml - ml) <= reachMl_[depth] &&
          std::abs(target.ms2 - ms2) <= reachMs2_[depth]) {
        reachable = true;
      }
    }
    if (!reachable) return;
    // Without open shells this is reached at once. The empty product then gives a target at 0, 0 a
    // count of 1, the single closed-shell determinant.
    if (depth == shells_.size()) {
      for (Target& target : targets_) {
        if (target.ml == ml && target.ms2 == ms2) collect(target);
      }
      return;
    }
    for (const Bucket& bucket : shells_[depth].buckets) {
      chosen_[depth] = &bucket;
      walk(depth + 1, ml + bucket.ml, ms2 + bucket.ms2);
    }
  }

  // Adds the energies of every determinant made of the chosen buckets.
  void collect(Target& target) {
    const std::size_t n = shells_.size();
    // Product of the bucket sizes without shells a and b. n is no shell's index, so passing it
    // leaves nothing out: (n, n) counts the determinants, and (s, n) tells how often each subset
    // of shell s recurs in them.
    const auto countExcept = [&](std::size_t a, std::size_t b) {
      std::int64_t product = 1;
      for (std::size_t i = 0; i < n; ++i) {
        if (i != a && i != b) product *= chosen_[i]->count;
      }
      return product;
    };
    target.count += countExcept(n, n);
    for (std::size_t s = 0; s < n; ++s) {
      const Rational others(countExcept(s, n));
      const int position = shells_[s].position;
      for (std::size_t kk = 0; kk < chosen_[s]->inner.size(); ++kk) {
        add(target.sum, {'F', static_cast<int>(2 * kk), position, position},
            chosen_[s]->inner[kk] * others);
      }
    }
    for (std::size_t s = 0; s < n; ++s) {
      for (std::size_t t = s + 1; t < n; ++t) collectCross(target, s, t, Rational(countExcept(s, t)));
    }
  }

  // Subsets of different shells combine freely, so the product of two holds counts the pairs of
  // subsets that contain both spin-orbitals; others repeats that for the remaining shells'
  // subsets.
  void collectCross(Target& target, std::size_t s, std::size_t t, const Rational& others) {
    const CrossTable& table = cross_.at({s, t});
    const Bucket& bs = *chosen_[s];
    const Bucket& bt = *chosen_[t];
    const int ns = 2 * table.ls + 1;
    const int nt = 2 * table.lt + 1;
    // Open shells are gathered in configuration order, so a < b, the same key order that
    // averageCoefficients uses.
    const int a = shells_[s].position;
    const int b = shells_[t].position;
    for (std::size_t kk = 0; kk < table.direct.size(); ++kk) {
      Rational value;
      for (int m1 = 0; m1 < ns; ++m1) {
        // The direct part ignores spin, so up and down are added before multiplying.
        const std::int64_t h1 = bs.holds[2 * m1] + bs.holds[2 * m1 + 1];
        if (h1 == 0) continue;
        for (int m2 = 0; m2 < nt; ++m2) {
          const std::int64_t h2 = bt.holds[2 * m2] + bt.holds[2 * m2 + 1];
          if (h2 != 0) value += table.direct[kk][m1][m2] * Rational(h1 * h2);
        }
      }
      add(target.sum, {'F', static_cast<int>(2 * kk), a, b}, value * others);
    }
    for (std::size_t k = 0; k < table.exchange.size(); ++k) {
      Rational value;
      for (int m1 = 0; m1 < ns; ++m1) {
        for (int m2 = 0; m2 < nt; ++m2) {
          const Rational& g = table.exchange[k][m1][m2];
          if (g.isZero()) continue;
          // Exchange pairs up with up and down with down, never across.
          const std::int64_t same = bs.holds[2 * m1] * bt.holds[2 * m2] +
                                    bs.holds[2 * m1 + 1] * bt.holds[2 * m2 + 1];
          if (same != 0) value -= g * Rational(same);
        }
      }
      add(target.sum, {'G', static_cast<int>(k), a, b}, value * others);
    }
  }

  std::vector<OpenShell> shells_;
  std::vector<Target>& targets_;
  std::vector<const Bucket*> chosen_;
  std::vector<int> reachMl_;
  std::vector<int> reachMs2_;
  // Keyed by places in shells_, first below second, not by positions in the configuration.
  std::map<std::pair<std::size_t, std::size_t>, CrossTable> cross_;
};

// Empty and full shells are both not open: each has a single determinant, with M_L and M_S zero.
bool isOpen(const ShellShape& shape) { return shape.q > 0 && shape.q < shellCapacity(shape.l); }

void checkShapes(const Configuration& configuration) {
  for (const ShellShape& shape : configuration) {
    if (shape.l < 0 || shape.q < 0 || shape.q > shellCapacity(shape.l)) {
      throw std::domain_error("a shell occupation outside 0..4l+2");
    }
  }
}

// Sums of the open shells' determinant energies at each target's M_L and 2 M_S.
void sumDeterminants(const Configuration& configuration, std::vector<Target>& targets) {
  // The work grows with the number of determinants: bound it (4f7 5d1, the
  // largest space of the published tables, has 34320).
  double determinants = 1.0;
  for (const ShellShape& shape : configuration) {
    if (!isOpen(shape)) continue;
    double c = 1.0;
    // Builds the binomial coefficient step by step; d2 gives 9 and then 9 * 10 / 2 = 45. In double
    // a huge product cannot wrap round to a small one.
    for (int t = 1; t <= shape.q; ++t) c = c * (shellCapacity(shape.l) - shape.q + t) / t;
    determinants *= c;
  }
  if (determinants > kMaxDeterminants) {
    throw std::length_error("the open shells span more than " + std::to_string(kMaxDeterminants) +
                            " determinants");
  }
  std::vector<OpenShell> open;
  for (std::size_t i = 0; i < configuration.size(); ++i) {
    // Passes the index in the configuration, not in open, because the integral keys refer to the
    // former.
    if (isOpen(configuration[i])) open.push_back(openShell(static_cast<int>(i), configuration[i]));
  }
  DeterminantWalk(std::move(open), targets).run();
}

// The energy shared by every determinant: closed shells within themselves and
// with every other shell (a closed shell is spherical: its interaction with
// any electron is the average one).
Coefficients sharedPart(const Configuration& configuration) {
  Coefficients all = averageCoefficients(configuration);
  Coefficients shared;
  // Pairs of two open shells, and an open shell with itself, are left out: the walk has already
  // counted them determinant by determinant. Empty shells pass as closed but bring nothing, as
  // their zero coefficients were not stored.
  for (const auto& [key, value] : all) {
    if (!isOpen(configuration[key.a]) && !isOpen(configuration[key.b])) {
      shared.emplace(key, value);
    } else if (key.a != key.b && (!isOpen(configuration[key.a]) || !isOpen(configuration[key.b]))) {
      shared.emplace(key, value);
    }
  }
  return shared;
}

int openElectrons(const Configuration& configuration) {
  int n = 0;
  for (const ShellShape& shape : configuration) {
    if (isOpen(shape)) n += shape.q;
  }
  return n;
}

}  // namespace

// Wigner 3-j symbol for integer momenta, from Racah's single sum. The value generally contains a
// square root, so it is returned as a sign and an exact rational square; callers recognise a
// vanishing symbol by sign 0.
SignedSquare threeJ(int j1, int j2, int j3, int m1, int m2, int m3) {
  if (m1 + m2 + m3 != 0 || std::abs(m1) > j1 || std::abs(m2) > j2 || std::abs(m3) > j3) return {};
  if (j3 < std::abs(j1 - j2) || j3 > j1 + j2) return {};
  // These limits keep each factorial argument in the sum at 0 or above. For momenta 1, 2, 1 with
  // all m zero only t = 1 remains: sum is -1, the square 16 / 120 = 2/15, and the sign +1.
  const int tMin = std::max({0, j2 - j3 - m1, j1 - j3 + m2});
  const int tMax = std::min({j1 + j2 - j3, j1 - m1, j2 + m2});
  Rational sum;
  for (int t = tMin; t <= tMax; ++t) {
    const std::int64_t d1 = factorial(t) * factorial(j3 - j2 + t + m1) * factorial(j3 - j1 + t - m2);
    const std::int64_t d2 = factorial(j1 + j2 - j3 - t) * factorial(j1 - t - m1) * factorial(j2 - t + m2);
    sum += Rational(parity(t)) / Rational(d1) / Rational(d2);
  }
  if (sum.isZero()) return {};
  Rational square = sum * sum;
  for (int f : {j1 + j2 - j3, j1 - j2 + j3, -j1 + j2 + j3, j1 + m1, j1 - m1, j2 + m2, j2 - m2, j3 + m3,
                j3 - m3}) {
    square *= Rational(factorial(f));
  }
  // The largest factorial here: momenta that add up to more than 19 end in overflow_error, unless
  // the symbol has already proved zero.
  square /= Rational(factorial(j1 + j2 + j3 + 1));
  const int sign = parity(j1 - j2 - m3) * (sum < Rational{} ? -1 : 1);
  return {sign, square};
}

Rational gauntDiagonal(int l, int m, int k) {
  if (k % 2 != 0 || k < 0 || k > 2 * l) return {};
  const SignedSquare a = threeJ(l, k, l, 0, 0, 0);
  const SignedSquare b = threeJ(l, k, l, -m, 0, m);
  if (a.sign == 0 || b.sign == 0) return {};
  // Each symbol may be irrational but their product is not, so the root is exact. For l = 1, m =
  // 0, k = 2 both squares are 2/15, giving 3 * 2/15 = 2/5.
  return Rational(parity(m) * a.sign * b.sign * (2 * l + 1)) * exactSquareRoot(a.square * b.square);
}

// The square needs no root, so it stays rational for differing orbitals as well. For s with p, m1
// = m2 = 0 and k = 1 it is 3 * 1/3 * 1/3 = 1/3.
Rational gauntSquared(int l1, int m1, int l2, int m2, int k) {
  const SignedSquare a = threeJ(l1, k, l2, 0, 0, 0);
  const SignedSquare b = threeJ(l1, k, l2, -m1, m1 - m2, m2);
  if (a.sign == 0 || b.sign == 0) return {};
  return Rational((2 * l1 + 1) * (2 * l2 + 1)) * a.square * b.square;
}

Coefficients averageCoefficients(const Configuration& configuration) {
  checkShapes(configuration);
  Coefficients c;
  for (std::size_t i = 0; i < configuration.size(); ++i) {
    const int a = static_cast<int>(i);
    const ShellShape& si = configuration[i];
    // Number of electron pairs in the shell; for q = 0 or 1 it is zero and add stores nothing.
    const Rational pairs(std::int64_t{si.q} * (si.q - 1), 2);
    add(c, {'F', 0, a, a}, pairs);
    for (int k = 2; k <= 2 * si.l; k += 2) {
      // For p2 there is one pair, and the coefficient of F^2 is -1 * 3/5 * 2/15 = -2/25.
      add(c, {'F', k, a, a},
          -pairs * Rational(2 * si.l + 1, 4 * si.l + 1) * threeJ(si.l, k, si.l, 0, 0, 0).square);
    }
    for (std::size_t j = i + 1; j < configuration.size(); ++j) {
      const int b = static_cast<int>(j);
      const ShellShape& sj = configuration[j];
      const Rational product(std::int64_t{si.q} * sj.q);
      add(c, {'F', 0, a, b}, product);
      // Steps of two skip the k at which the symbol vanishes by parity. One s and one p electron
      // give G^1 the coefficient -1/2 * 1/3 = -1/6.
      for (int k = std::abs(si.l - sj.l); k <= si.l + sj.l; k += 2) {
        add(c, {'G', k, a, b}, -product / Rational(2) * threeJ(si.l, k, sj.l, 0, 0, 0).square);
      }
    }
  }
  return c;
}

// The determinants at M_L = L and M_S = S belong to all terms with at least that L and S.
// Subtracting the neighbours one step up in L and in S, and adding back the corner taken off
// twice, leaves this term alone. For 1P in p2 the counts are 2 - 1 - 1 + 0 = 0: it does not occur.
TermSum termSum(const Configuration& configuration, int Nspin, int L) {
  checkShapes(configuration);
  TermSum result{Nspin, L, 0, {}};
  if (Nspin < 1 || L < 0) return result;
  const int ms2 = Nspin - 1;
  // 2 S cannot exceed the number of open-shell electrons and shares its parity; other requests
  // return zero occurrences without a walk.
  if (ms2 > openElectrons(configuration) || (ms2 - openElectrons(configuration)) % 2 != 0) return result;
  std::vector<Target> targets{{L, ms2, 0, {}}, {L + 1, ms2, 0, {}}, {L, ms2 + 2, 0, {}},
                              {L + 1, ms2 + 2, 0, {}}};
  sumDeterminants(configuration, targets);
  // Must follow the order of targets above.
  const std::array<int, 4> sign{1, -1, -1, 1};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    result.occurrences += sign[i] * targets[i].count;
    addScaled(result.sum, targets[i].sum, Rational(sign[i]));
  }
  // The shared part is the energy of one determinant, while sum covers as many states as there are
  // occurrences, hence the factor.
  if (result.occurrences > 0) addScaled(result.sum, sharedPart(configuration), Rational(result.occurrences));
  return result;
}

std::vector<TermSum> allTermSums(const Configuration& configuration) {
  checkShapes(configuration);
  const int electrons = openElectrons(configuration);
  int maxMl = 0;
  for (const ShellShape& shape : configuration) {
    // Electrons and holes reach the same M_L. This is an upper bound, not the exact maximum: d3
    // gives 6 although only 5 is possible, and the surplus values drop out below with zero
    // occurrences.
    if (isOpen(shape)) maxMl += std::min(shape.q, shellCapacity(shape.l) - shape.q) * shape.l;
  }
  std::vector<Target> targets;
  // Runs one step past the last term in both M_L and 2 M_S, so that at finds all four parts of
  // every difference and does not return null in the loop below.
  for (int ms2 = electrons % 2; ms2 <= electrons + 2; ms2 += 2) {
    for (int ml = 0; ml <= maxMl + 1; ++ml) targets.push_back({ml, ms2, 0, {}});
  }
  sumDeterminants(configuration, targets);
  // The pointers stay valid because targets no longer grows.
  const auto at = [&](int ml, int ms2) -> const Target* {
    for (const Target& t : targets) {
      if (t.ml == ml && t.ms2 == ms2) return &t;
    }
    return nullptr;
  };
  const Coefficients shared = sharedPart(configuration);
  std::vector<TermSum> terms;
  // Terms come out by rising spin, then rising L. A configuration without open shells yields one
  // term, 1S.
  for (int ms2 = electrons % 2; ms2 <= electrons; ms2 += 2) {
    for (int ml = 0; ml <= maxMl; ++ml) {
      TermSum term{ms2 + 1, ml, 0, {}};
      const std::array<std::pair<const Target*, int>, 4> parts{
          {{at(ml, ms2), 1}, {at(ml + 1, ms2), -1}, {at(ml, ms2 + 2), -1}, {at(ml + 1, ms2 + 2), 1}}};
      for (const auto& [target, sign] : parts) {
        term.occurrences += sign * target->count;
        addScaled(term.sum, target->sum, Rational(sign));
      }
      if (term.occurrences > 0) {
        addScaled(term.sum, shared, Rational(term.occurrences));
        terms.push_back(std::move(term));
      }
    }
  }
  return terms;
}

}  // namespace stotab::terms
