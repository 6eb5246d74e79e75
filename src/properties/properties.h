#pragma once
// What a loaded wave function gives beyond the report: radial expectation
// values, the density at the nucleus and the cusp, the density, its
// derivatives and the kinetic-energy density on a radial grid, momentum-space
// orbitals, the momentum density and Compton profiles, and X-ray form factors,
// each with a split into core and valence orbitals.
//
//   PropertyRequest request;
//   request.rGrid = makeGrid(defaultRadialGrid(wf));
//   request.pGrid = makeGrid(defaultMomentumGrid(wf));
//   request.sGrid = makeGrid(kDefaultScatteringGrid);
//   const Properties props = computeProperties(wf, request);
//
// Atomic units throughout (bohr, inverse bohr, hartree), except the scattering
// variable s = sin(theta)/lambda, which is in inverse angstrom unless the
// request asks for q in inverse bohr. Per-orbital values are for one electron
// in the orbital; totals weight them with the occupations. Orbitals are
// indexed from 0 in the order of the wave function's tables; the coefficients
// are used as they are, never renormalised, so a total integrates to
// sum_i q_i norm_i. No I/O.
//
// Where the data make a quantity undefined (a negative exponent, a term that
// the transforms cannot take, see docs/properties.md) it is NaN; where an
// integral diverges or a quantity is infinite at the nucleus it is +-infinity.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/wave_function.h"
#include "properties/grid_points.h"

namespace stotab {

class WorkPool;

// The powers k of <r^k> and <p^k>; value k sits at index k - kMin...Power.
inline constexpr int kMinRPower = -2;
inline constexpr int kMaxRPower = 6;
inline constexpr int kMinPPower = -2;
inline constexpr int kMaxPPower = 4;
inline constexpr int kRPowerCount = kMaxRPower - kMinRPower + 1;
inline constexpr int kPPowerCount = kMaxPPower - kMinPPower + 1;
using RExpectations = std::array<double, kRPowerCount>;
using PExpectations = std::array<double, kPPowerCount>;

// The bohr radius in angstrom, CODATA 2018.
inline constexpr double kBohrInAngstrom = 0.529177210903;

// A grid FROM:TO:N, equally spaced or (logarithmic) in geometric progression.
struct GridRange {
  double from = 0.0;
  double to = 0.0;
  std::int64_t points = 0;
  bool logarithmic = false;
};

// Grids are at most this long (a million points of every quantity is already
// far beyond any tabulation).
inline constexpr std::int64_t kMaxGridPoints = 1000000;

// The default grids: r in bohr, p in inverse bohr, s in inverse angstrom;
// the r and p grids of an entry end where its functions do (below).
inline constexpr GridRange kDefaultRadialGrid{1e-5, 50.0, 1000, true};
inline constexpr GridRange kDefaultMomentumGrid{1e-4, 100.0, 1000, true};
inline constexpr GridRange kDefaultScatteringGrid{0.0, 2.0, 1000, false};

// The share of the electrons that a default grid may leave beyond its end.
inline constexpr double kGridTailFraction = 1e-10;

// The fraction of the electrons (of sum_i q_i norm_i) at r beyond `radius`,
// from the closed forms of the terms' tails (regularised incomplete gamma
// functions, sums of positive terms), and at p beyond `momentum`, from the
// integrals of chi_i^2 the Compton profile is made of. 0 for a wave function
// without electrons; NaN where the data give none (an exponent that is not
// positive).
double fractionBeyondRadius(const WaveFunction& wf, double radius);
double fractionBeyondMomentum(const WaveFunction& wf, double momentum);

// The default grids of an entry: those above, but ending at the first value
// of two significant digits beyond which no more than kGridTailFraction of
// the electrons lie (the fixed ends where the data give no fraction).
GridRange defaultRadialGrid(const WaveFunction& wf);
GridRange defaultMomentumGrid(const WaveFunction& wf);

// The overlap of the normalised terms r^(na-1) e^(-aa r) and r^(nb-1) e^(-ab r),
// (na+nb)! / sqrt((2na)! (2nb)!) (2 sqrt(aa ab) / (aa + ab))^(na+nb+1)
// (aa/ab)^((na-nb)/2), which lies in [0, 1] and is computed without leaving
// the doubles' range for any n and alpha. NaN for n < 1 or an exponent that
// is not positive.
double normalisedTermOverlap(std::int32_t na, double aa, std::int32_t nb, double ab);

// sum_j sum_k C_j C'_k S_jk over two orbitals' terms in term order: with
// itself, an orbital's norm.
double orbitalOverlap(const WfTable& a, const WfTable& b);

// Empty when the range makes a grid; otherwise what is wrong with it, as a
// phrase such as "a grid needs at least 2 points".
std::optional<std::string> validateGridRange(const GridRange& range);

// The points of a valid range, from `from` to `to` exactly, increasing.
std::vector<double> makeGrid(const GridRange& range);

// What the form-factor grid holds.
enum class ScatteringVariable {
  kSinThetaOverLambda,  // s = sin(theta)/lambda in inverse angstrom
  kMomentumTransfer,    // q = 4 pi s in inverse bohr
};

// Where the density's totals go when the caller holds the arrays: runs as
// long as the r grid, in the order of DensityProfile.
struct DensityTargets {
  std::span<double> density, densityDerivative, densitySecondDerivative, laplacian,
      kineticEnergyDensity, radialDistribution, coreDensity, valenceDensity;
};

struct PropertyRequest {
  bool expectations = true;  // <r^k>, <p^k>, rho(0), cusp ratios
  bool density = true;       // R_i, R_i', R_i'', rho and the rest on rGrid
  // With density: keep R_i, R_i', R_i'' of each orbital on rGrid. Without,
  // only the totals are made, a run of points at a time (the same bits).
  bool orbitalGrids = true;
  // With density: the totals go to these (each point written once, so they
  // need not be initialised) instead of into Properties::density, which
  // stays empty. Each must be as long as rGrid.
  std::optional<DensityTargets> densityTargets;
  bool momentum = true;      // chi_i and n(p) on pGrid
  bool compton = true;       // J_i(q) and J(q) on pGrid, at q = p
  bool formFactor = true;    // f0 on sGrid
  // Made from vectors, or views of the caller's points (GridPoints::view),
  // which computeProperties reads where they are.
  GridPoints rGrid;  // points >= 0
  GridPoints pGrid;  // points >= 0, for momentum and compton
  GridPoints sGrid;  // points >= 0
  ScatteringVariable scatteringVariable = ScatteringVariable::kSinThetaOverLambda;
  // The fractions of the electrons beyond the ends of the r and p grids.
  bool beyondGrids = false;
  // Indices of the core orbitals; absent: defaultCoreOrbitals.
  std::optional<std::vector<int>> coreOrbitals;
};

// Empty when `core` names distinct orbitals of `wf`; otherwise what is wrong.
std::optional<std::string> validateCoreOrbitals(const WaveFunction& wf, const std::vector<int>& core);

// The orbitals of the largest noble-gas core (He, Ne, Ar, Kr, Xe, Rn) that has
// fewer electrons than the wave function and whose shells it holds fully
// occupied; increasing indices, empty when no core fits.
std::vector<int> defaultCoreOrbitals(const WaveFunction& wf);

struct OrbitalProperties {
  std::int32_t nl = 0;
  std::int32_t l = 0;
  std::int32_t occupation = 0;
  bool core = false;

  RExpectations meanRPower{};  // <r^k>
  PExpectations meanPPower{};  // <p^k>
  double densityAtNucleus = 0.0;    // R(0)^2 / 4 pi
  std::optional<double> cuspRatio;  // s orbitals: -R'(0) / (Z R(0))

  // On the r grid.
  std::vector<double> radial;                  // R
  std::vector<double> radialDerivative;        // R'
  std::vector<double> radialSecondDerivative;  // R''
  // On the p grid: the radial momentum function chi_i(p) and the Compton
  // profile J_i(q = p).
  std::vector<double> momentum;
  std::vector<double> compton;
  // On the s grid.
  std::vector<double> formFactor;
};

// On the r grid, occupation-weighted sums over the orbitals.
struct DensityProfile {
  std::vector<double> density;                 // rho = sum q_i R_i^2 / 4 pi
  std::vector<double> densityDerivative;       // rho'
  std::vector<double> densitySecondDerivative; // rho''
  std::vector<double> laplacian;               // rho'' + 2 rho' / r
  std::vector<double> kineticEnergyDensity;    // tau, positive definite
  std::vector<double> radialDistribution;      // 4 pi r^2 rho
  std::vector<double> coreDensity;             // rho of the core orbitals
  std::vector<double> valenceDensity;          // rho of the others
};

// On the p grid.
struct MomentumProfile {
  std::vector<double> density;  // n(p) = sum q_i chi_i^2 / 4 pi
  std::vector<double> compton;  // J(q = p) = sum q_i J_i
};

// On the s grid.
struct FormFactorProfile {
  std::vector<double> total;
  std::vector<double> core;
  std::vector<double> valence;
};

struct Properties {
  // The request's grids, the same points (a view stays a view).
  GridPoints r;
  GridPoints p;
  GridPoints s;  // as requested, see scatteringVariable
  ScatteringVariable scatteringVariable = ScatteringVariable::kSinThetaOverLambda;

  std::vector<OrbitalProperties> orbitals;
  std::vector<int> coreOrbitals;

  RExpectations meanRPower{};
  PExpectations meanPPower{};
  double densityAtNucleus = 0.0;  // rho(0)
  double cuspRatio = 0.0;         // -rho'(0) / (2 Z rho(0))

  DensityProfile density;
  MomentumProfile momentum;
  FormFactorProfile formFactor;

  // When the request asks for them: fractionBeyondRadius at the r grid's
  // last point, with the density, and fractionBeyondMomentum at the p grid's
  // largest |p|, with the momentum density or the Compton profile.
  std::optional<double> fractionBeyondR;
  std::optional<double> fractionBeyondP;
};

// <r^k> or <p^k> out of an expectation array.
inline double meanRPower(const RExpectations& values, int k) { return values[k - kMinRPower]; }
inline double meanPPower(const PExpectations& values, int k) { return values[k - kMinPPower]; }

// Everything `request` asks for, with the orbitals shared out over `pool`
// when given. The results do not depend on the pool. Throws
// std::invalid_argument when request.coreOrbitals does not validate or a
// density target is not as long as the r grid.
Properties computeProperties(const WaveFunction& wf, const PropertyRequest& request,
                             WorkPool* pool = nullptr);

}  // namespace stotab
