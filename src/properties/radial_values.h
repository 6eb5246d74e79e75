#pragma once
// An orbital's radial function and its derivatives at one point, with the two
// quotients the density's Laplacian and the kinetic-energy density need:
// R R' / r and (R / r)^2. At r = 0 these are the limits, from the Taylor
// coefficients of R; infinite where the function makes them so (the Laplacian
// at an s orbital's cusp), never 0 * infinity.

#include "properties/orbital_basis.h"

namespace stotab::properties {

struct RadialPoint {
  double R = 0.0;
  double dR = 0.0;
  double d2R = 0.0;
  double RdROverR = 0.0;    // R R' / r
  double ROverRSquared = 0.0;  // (R / r)^2
};

// At r >= 0. An orbital with a term of n <= 0 (singular at the nucleus) is
// NaN at r = 0.
RadialPoint radialPoint(const OrbitalBasis& basis, double r);

}  // namespace stotab::properties
