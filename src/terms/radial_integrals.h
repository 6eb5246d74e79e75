#pragma once
// Radial integrals over normalised Slater-type orbitals, evaluated without
// cancellation and without overflow.
//
// A product of two normalised terms is written S * g(r), where S is their
// overlap and g the normalised density r^p e^(-beta r) beta^(p+1) / p!
// (a gamma distribution). The two-electron integral of two such densities is
// the expectation of r<^k / r>^(k+1), split at r1 = r2 into two regions, each
// a series of positive terms (see radial_integrals.cpp).

#include "model/wave_function.h"

namespace stotab::terms {

// Overlap of two normalised terms r^(n-1) e^(-alpha r) (n >= 1, alpha > 0).
double normalisedOverlap(int na, double alphaA, int nb, double alphaB);

// E[r1^k r2^(-k-1); r1 < r2] + E[r2^k r1^(-k-1); r2 < r1] for independent r1 with
// density ~ r^p e^(-beta r) and r2 with density ~ r^q e^(-gamma r). k >= 0, p, q >= 0.
double gammaPairExpectation(int p, double beta, int q, double gamma, int k);

// One-electron energies per electron of an orbital of momentum l: kinetic and
// nuclear attraction (charge Z), over its normalised terms as stored.
struct OneElectron {
  double kinetic = 0.0;
  double nuclear = 0.0;
};
OneElectron oneElectronEnergies(const WfTable& orbital, int l, int Z);

// The orbital's norm, sum_ab C_a C_b S_ab.
double orbitalNorm(const WfTable& orbital);

}  // namespace stotab::terms
