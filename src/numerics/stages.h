#pragma once
// The four stages of evaluateWaveFunction, in the order they run, and the
// overlap integral. Orbital indices are 0-based.

#include "model/wave_function.h"
#include "numerics/compute.h"
#include "numerics/evaluation.h"

namespace stotab {

// Each orbital's l and its seven one-electron sums.
void runMomentsStage(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics);

// F^k(i, j) and G^k(i, j), j <= i, for every coefficient above the threshold,
// on the threads of `compute`.
void runIntegralStage(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics,
                      const Compute& compute);

// Kinetic, potential and total energy, virial ratio and repulsion.
void runEnergyStage(const WaveFunction& wf, Evaluation& result);

// <i|j> for i < j of equal l; every other entry on or above the diagonal is 0.
void runOverlapStage(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics);

// The integral of R_i(r) R_j(r) r^2 over r.
double orbitalOverlap(const WaveFunction& wf, int i, int j, NumericsDiagnostics& diagnostics);

}  // namespace stotab
