#pragma once
// Everything computed from the loaded wave function: radial moments, the two-
// electron integral tables, the energies and the overlaps. The numerics do no
// I/O: a factorial of a negative argument is passed to the caller's
// diagnostics, a zero base raised to a negative power throws FatalError.

#include <array>
#include <cstdint>

#include "model/wave_function.h"

namespace stotab {

// Multipole orders the integral tables hold: 0 to l_i + l_j, with l one digit.
inline constexpr int kMaxMultipole = 18;

struct RadialMoments {
  double meanInvR2 = 0.0;  // <1/r^2>
  double meanInvR = 0.0;   // <1/r>
  double norm = 0.0;       // <1>
  double meanR = 0.0;      // <r>
  double meanR2 = 0.0;     // <r^2>
  double kinetic = 0.0;    // kinetic energy of one electron in the orbital
  double nuclearAttraction = 0.0;  // -Z <1/r>
};

struct EnergySummary {
  double totalEnergy = 0.0;
  double kineticEnergy = 0.0;
  double potentialEnergy = 0.0;
  double virialRatio = 0.0;  // potential / kinetic
  double repulsionEnergy = 0.0;
};

// table[k][i][j]: F^k or G^k of orbitals i and j (0-based, j <= i).
using IntegralTable =
    std::array<std::array<std::array<double, kMaxTables>, kMaxTables>, kMaxMultipole + 1>;
// overlap[k][i] with k < i (0-based): the overlap of two orbitals of equal l.
using OverlapMatrix = std::array<std::array<double, kMaxTables>, kMaxTables>;

struct Evaluation {
  std::array<RadialMoments, kMaxTables> moments{};
  std::array<std::int32_t, kMaxTables> l{};  // each orbital's l from its nl code
  IntegralTable coulomb{};
  IntegralTable exchange{};
  EnergySummary energy{};
  OverlapMatrix overlap{};
};

// Receives what the evaluation has to tell the user.
class NumericsDiagnostics {
 public:
  // fn was called with a negative argument (it counts as 1).
  virtual void negativeFactorial(std::int32_t k) = 0;

  // fn was called `count` times in a row with the negative arguments first,
  // first - 1, ..., first - count + 1. Absurd library data can make one
  // integral call fn hundreds of millions of times this way; a receiver may
  // take the whole run at once.
  virtual void negativeFactorials(std::int32_t first, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
      negativeFactorial(static_cast<std::int32_t>(std::int64_t{first} - i));
    }
  }

  // True once the receiver shows no further reports; the evaluation may then
  // stop producing them (its results and a stop stay the same).
  virtual bool muted() const { return false; }

 protected:
  ~NumericsDiagnostics() = default;
};

class WorkPool;

// What an evaluation may use of the machine. No choice changes a result, a
// report or the stop: every sum runs on one thread in its own order and writes
// its own slot, and the reports and the stop keep the order of the formulas.
struct EvaluationResources {
  // Independent tables and sums run on its threads; all on the caller when null.
  WorkPool* pool = nullptr;
  // The 4-wide AVX2 kernels where the processor has AVX2; when false, or
  // without AVX2, the portable ones.
  bool vectorCode = true;
  // Share out work of any size. By default work that one thread does in
  // about a quarter of a second stays on the caller: in a run of its own,
  // starting and waking the threads costs what they win. A caller that
  // evaluates many entries on one pool, or a test, may want them anyway.
  bool shareSmallWork = false;
};

// Fills `result` (which the caller zero-fills) for the loaded wave function.
void evaluateWaveFunction(const WaveFunction& wf, Evaluation& result,
                          NumericsDiagnostics& diagnostics, const EvaluationResources& resources);

// The same on the caller's thread alone.
void evaluateWaveFunction(const WaveFunction& wf, Evaluation& result,
                          NumericsDiagnostics& diagnostics);

}  // namespace stotab
