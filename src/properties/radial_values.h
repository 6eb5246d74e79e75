#pragma once
// The radial functions of a group of orbitals that share their terms, and
// their derivatives, on a grid of r, with the two quotients the density's
// Laplacian and the kinetic-energy density need: R R' / r and (R / r)^2. At
// r = 0 these are the limits, from the Taylor coefficients of R; infinite
// where the function makes them so (the Laplacian at an s orbital's cusp),
// never 0 * infinity. Each term's power of r and exponential are formed once
// for the group.

#include <span>

#include "properties/kernel_build.h"
#include "properties/orbital_basis.h"

namespace stotab::properties {

struct RadialPoint {
  double R = 0.0;
  double dR = 0.0;
  double d2R = 0.0;
  double RdROverR = 0.0;       // R R' / r
  double ROverRSquared = 0.0;  // (R / r)^2
};

// At r = 0; NaN for an orbital with a term of n <= 0 (singular at the nucleus).
RadialPoint atNucleus(const OrbitalBasis& basis);

// Where one orbital's values go, each as long as the grid.
struct RadialOutput {
  std::span<double> R, dR, d2R, RdROverR, ROverRSquared;
};

// The values of every orbital of the group (`bases` share their terms; one
// output each) at each r >= 0. `kernels` picks the build of the loops; both
// give the same bits.
void radialValues(std::span<const OrbitalBasis* const> bases, std::span<const double> r,
                  std::span<const RadialOutput> out, GridKernels kernels = hostGridKernels());

}  // namespace stotab::properties
