#pragma once
// Closed-form expectation values of one orbital from its pairs of terms:
// <r^k> for k = -2..6, and <p^0>, <p^2>, <p^4> through the position-space
// operators 1, -Laplacian and the Laplacian squared.

#include "properties/orbital_basis.h"

namespace stotab::properties {

// integral of R^2 r^(k + 2) dr; +infinity where the integral diverges.
double radialExpectation(const OrbitalBasis& basis, int k);

// <p^2> = integral of (R'^2 + l(l+1) R^2 / r^2) r^2 dr.
double momentumSquared(const OrbitalBasis& basis);

// <p^4> = integral of (R'' + 2 R' / r - l(l+1) R / r^2)^2 r^2 dr.
double momentumFourth(const OrbitalBasis& basis);

}  // namespace stotab::properties
