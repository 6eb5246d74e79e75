#pragma once
// The number of radial nodes of an orbital's R(r), on a grid that holds the
// orbitals of a wave function.

#include <cstdint>
#include <span>
#include <vector>

#include "model/wave_function.h"

namespace stotab {

// The points on which the radial nodes of wf's orbitals are counted: from
// well inside the tightest term to where the most diffuse one has no weight
// left, in geometric progression. Empty when an exponent is not positive.
std::vector<double> nodeGrid(const WaveFunction& wf);

// The nodes of R given on increasing points r: the changes of sign between
// the lobes of R (runs of one sign) that count. Every node of an orbital lies
// inside its heaviest lobe, the outermost; beyond it, the published functions
// of seven-digit coefficients turn over in their tails, where they have no
// weight left (the 4s of niobium keeps 2.4e-6 of its integral of r^2 R^2
// beyond such a change of sign). So a lobe inside the heaviest counts when it
// holds kInnerLobeFraction of the integral, one beyond it when it holds
// kOuterLobeFraction; lighter lobes join their neighbours. Zeros and values
// that are not finite carry no sign.
inline constexpr double kInnerLobeFraction = 1e-7;
inline constexpr double kOuterLobeFraction = 1e-2;
int radialNodes(std::span<const double> r, std::span<const double> R);

}  // namespace stotab
