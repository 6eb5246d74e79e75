#pragma once
// The single-configuration energy of an entry's LS term (2S+1 = Nspin, L = Ltot):
//   E = sum_i q_i h_i + sum_(i<=j) sum_k (a^k_ij F^k(i,j) + b^k_ij G^k(i,j))
// with exact angular coefficients derived from the configuration and the
// term, radial integrals summed from positive terms, and the
// configuration-average energy beside it. Plain data in and out, no I/O.
// Each orbital is taken normalised (unless asked otherwise): its energies and
// integrals are divided by its norm from the stored coefficients (7-digit
// coefficients leave norms about 1e-7 away from 1, which moves E by as much).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/wave_function.h"

namespace stotab {

// One term of the energy expression. kind 'h' is the one-electron energy
// (kinetic + nuclear) of orbital a, with b == a and k == 0; 'F' and 'G' are
// the direct and exchange integrals F^k(a, b), G^k(a, b), a <= b. a and b
// are 1-based orbital (table) indices of the entry.
struct TermCoefficient {
  char kind = 'h';
  int k = 0;
  int a = 0;
  int b = 0;
  std::string fraction;  // exact, "-3/25" or "2"
  double value = 0.0;    // the fraction's nearest double
};

struct TermEnergies {
  std::string symbol;  // "9D"; empty when Nspin and L name no term (Nspin < 1, L outside 0..17)
  int Nspin = 0;       // 2S + 1, as given by the entry
  int L = 0;           // as given by the entry
  int occurrences = 0; // how often the term occurs in the configuration
  // The term's energies (hartree) and V/T; given only when the term occurs
  // exactly once and the integrals have values.
  std::optional<double> total;
  std::optional<double> kinetic;
  std::optional<double> potential;
  std::optional<double> virial;
  // The configuration-average energy (Slater's average), for every entry
  // whose occupations fit their shells; NaN otherwise.
  double average = 0.0;
  // The term's energy expression (empty when the term has none), h first,
  // then F and G by orbitals and k.
  std::vector<TermCoefficient> coefficients;
  // Why the energies are not given; empty when they are.
  std::string reason;
};

struct TermEnergyOptions;

// Angular coefficients per configuration shape (l and occupation of each
// occupied orbital, in order) and term. Owned by the caller; safe to share
// between threads.
class TermCoefficientCache {
 public:
  TermCoefficientCache();
  ~TermCoefficientCache();
  TermCoefficientCache(const TermCoefficientCache&) = delete;
  TermCoefficientCache& operator=(const TermCoefficientCache&) = delete;

  // Configurations and terms held.
  std::size_t size() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  friend TermEnergies computeTermEnergies(const WaveFunction& wf, TermCoefficientCache* cache,
                                          const TermEnergyOptions& options);
};

struct TermEnergyOptions {
  // Divide each orbital's energies and integrals by its norm (the energy of
  // the state the orbitals describe). Without, the orbitals are taken as
  // stored, as the documented report takes them.
  bool normaliseOrbitals = true;
};

// The energies of the entry's term (wf.Nspin, wf.Ltot) over its occupied
// orbitals. With a cache, coefficients computed before are reused.
TermEnergies computeTermEnergies(const WaveFunction& wf, TermCoefficientCache* cache = nullptr,
                                 const TermEnergyOptions& options = {});

}  // namespace stotab
