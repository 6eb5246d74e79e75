#pragma once
// What the checks measure of an orbital's shape without the report's
// formulas: norms and overlaps from the normalised terms' overlaps, which
// stay within [0, 1] whatever n and alpha (the report's norm overflows to NaN
// for a normalised term of n = 50 and alpha = 2000), and the number of radial
// nodes of R(r) on a grid.

#include <cstdint>
#include <span>
#include <vector>

#include "model/wave_function.h"

namespace stotab {

// The overlap of the normalised terms r^(na-1) e^(-aa r) and r^(nb-1) e^(-ab r):
//   (na+nb)! / sqrt((2na)! (2nb)!) * x^(na+nb+1) * (aa/ab)^((na-nb)/2),
//   x = 2 sqrt(aa ab) / (aa + ab) <= 1,
// each factor computed without leaving the doubles' range. NaN for n < 1 or
// an exponent that is not positive.
double normalisedTermOverlap(std::int32_t na, double aa, std::int32_t nb, double ab);

// sum_j sum_k C_j C'_k S_jk over the two orbitals' terms, in term order; an
// orbital with itself gives its norm.
double orbitalOverlap(const WfTable& a, const WfTable& b);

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
