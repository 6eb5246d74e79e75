#pragma once
// The floor of an evaluation whose time goes to IEEE divisions: how many the
// radial integrals of its tables need at the least, and what one costs on
// this machine, timed in the running process.

#include <cstdint>

#include "model/wave_function.h"

namespace stotab::bench {

// The divisions of the radial integrals R^k that the needed F^k and G^k read,
// each table of integrals once, for an entry whose orbitals each have
// exponents of their own (so that only F^k(i, i) and G^k(i, i) share one).
// One pass over a pair of densities gives R(d1, d2) and R(d2, d1) with
// m1 + k + 2 divisions in the series of one region, m2 + k + 2 in the other's
// and one in each region's closing term; a table of one family with itself
// takes each unordered pair once, a table of two families every pair.
std::int64_t radialDivisions(const WaveFunction& wf);

// The seconds of one double division, measured with a loop of independent
// divisions four lanes wide (as the radial integrals run them), AVX2 code
// where the processor has it: the best of a few runs of about 0.2 s.
double secondsPerDivision();

}  // namespace stotab::bench
