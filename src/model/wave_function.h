#pragma once
// The run's one atom or ion: plain data, zero-filled before anything is read.
// Tables and terms are numbered from 1 in the reports; in memory table t is
// tables[t - 1] and term j is terms[j - 1].

#include <algorithm>
#include <array>
#include <cstdint>

namespace stotab {

inline constexpr int kMaxTables = 20;  // orbital tables of one wave function
inline constexpr int kMaxTerms = 50;   // Slater-type terms of one orbital

// The selection read from "stotab.inp".
struct AtomSelection {
  std::int32_t nei = 0;
  double zz = 0.0;
  std::int32_t key = 0;
};

// One Slater-type term r^(n-1) e^(-alpha r) of an orbital.
struct StoTerm {
  std::int32_t nl = 0;  // its own nl code, 10 n + l
  double C = 0.0;       // coefficient, never normalised in place
  double alpha = 0.0;   // exponent, inverse bohr
};

// One orbital table.
struct WfTable {
  std::int32_t nl = 0;
  std::int32_t occupation = 0;
  double energy = 0.0;  // orbital energy, hartree
  std::int32_t nterms = 0;
  std::array<StoTerm, kMaxTerms> terms{};
};

struct WaveFunction {
  std::int32_t nei = 0;
  std::int32_t Z = 0;
  std::int32_t key = 0;
  std::int32_t Nspin = 0;
  std::int32_t Ltot = 0;
  std::int32_t mxtabs = 0;  // orbital tables loaded, 0 to 20
  std::array<WfTable, kMaxTables> tables{};
};

// Orbitals 1..orbitalCount(wf) are the loaded ones (mxtabs, kept within 0..20).
constexpr int orbitalCount(const WaveFunction& wf) { return std::clamp(wf.mxtabs, 0, kMaxTables); }

// Terms 1..termCount(table) are the table's own (nterms, kept within 0..50).
constexpr int termCount(const WfTable& table) { return std::clamp(table.nterms, 0, kMaxTerms); }

// n and l of an nl code: n = c / 10 (truncating), l = c - 10 n.
constexpr std::int32_t principalOf(std::int32_t nl) { return nl / 10; }
constexpr std::int32_t angularOf(std::int32_t nl) { return nl % 10; }

// Electrons a shell of orbital momentum l holds when full: 2 (2 l + 1).
constexpr std::int32_t shellCapacity(std::int32_t l) { return 4 * l + 2; }

}  // namespace stotab
