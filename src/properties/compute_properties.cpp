// The properties of a wave function: each orbital on its own (on the pool's
// threads when there is one), then the occupation-weighted sums over the
// orbitals, each on one thread in orbital order.

#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "parallel/work_pool.h"
#include "properties/expectations.h"
#include "properties/form_factor.h"
#include "properties/momentum_space.h"
#include "properties/properties.h"
#include "properties/radial_values.h"

namespace stotab {

namespace {

using properties::OrbitalBasis;

constexpr double kFourPi = 4.0 * std::numbers::pi;

// What the sums over orbitals need besides the orbital's public results.
struct OrbitalScratch {
  double R0 = 0.0;   // R(0)
  double dR0 = 0.0;  // R'(0)
  std::vector<double> RdROverR;       // R R' / r on the r grid
  std::vector<double> ROverRSquared;  // (R / r)^2 on the r grid
};

struct Job {
  const WaveFunction& wf;
  const PropertyRequest& request;
  const std::vector<double>& q;  // the form-factor grid in inverse bohr
};

void computeOrbital(const Job& job, int index, OrbitalProperties& out, OrbitalScratch& scratch) {
  const WfTable& table = job.wf.tables[index];
  const PropertyRequest& request = job.request;
  const OrbitalBasis basis = properties::prepareOrbital(table);
  out.nl = table.nl;
  out.l = angularOf(table.nl);
  out.occupation = table.occupation;

  const properties::RadialPoint nucleus = properties::radialPoint(basis, 0.0);
  scratch.R0 = nucleus.R;
  scratch.dR0 = nucleus.dR;

  const properties::MomentumOrbital chi(basis);
  std::optional<properties::MomentumIntegrals> integrals;
  if (request.expectations || request.compton) integrals.emplace(basis, chi);

  if (request.expectations) {
    for (int k = kMinRPower; k <= kMaxRPower; ++k) {
      out.meanRPower[k - kMinRPower] = properties::radialExpectation(basis, k);
    }
    for (int k = kMinPPower; k <= kMaxPPower; ++k) {
      double value;
      switch (k) {
        case 0: value = properties::radialExpectation(basis, 0); break;
        case 2: value = properties::momentumSquared(basis); break;
        case 4: value = properties::momentumFourth(basis); break;
        default: value = integrals->expectation(k);
      }
      out.meanPPower[k - kMinPPower] = value;
    }
    out.densityAtNucleus = nucleus.R * nucleus.R / kFourPi;
    if (out.l == 0) out.cuspRatio = -nucleus.dR / (static_cast<double>(job.wf.Z) * nucleus.R);
  }

  if (request.density) {
    const auto points = request.rGrid.size();
    out.radial.resize(points);
    out.radialDerivative.resize(points);
    out.radialSecondDerivative.resize(points);
    scratch.RdROverR.resize(points);
    scratch.ROverRSquared.resize(points);
    for (std::size_t i = 0; i < points; ++i) {
      const properties::RadialPoint point = properties::radialPoint(basis, request.rGrid[i]);
      out.radial[i] = point.R;
      out.radialDerivative[i] = point.dR;
      out.radialSecondDerivative[i] = point.d2R;
      scratch.RdROverR[i] = point.RdROverR;
      scratch.ROverRSquared[i] = point.ROverRSquared;
    }
  }

  if (request.momentum) {
    out.momentum.reserve(request.pGrid.size());
    for (double p : request.pGrid) out.momentum.push_back(chi(p));
  }
  if (request.compton) out.compton = integrals->compton(request.pGrid);

  if (request.formFactor) {
    const properties::FormFactorOrbital f(basis);
    out.formFactor.reserve(job.q.size());
    for (double q : job.q) out.formFactor.push_back(f(q));
  }
}

// Sums weight_i * term(i, point) over the occupied orbitals, in orbital order,
// into `total` and into `core` or `valence` by the orbital's part.
template <typename Term>
void sumOverOrbitals(const std::vector<OrbitalProperties>& orbitals, std::size_t points, Term term,
                     std::vector<double>& total, std::vector<double>* core = nullptr,
                     std::vector<double>* valence = nullptr) {
  total.assign(points, 0.0);
  if (core) core->assign(points, 0.0);
  if (valence) valence->assign(points, 0.0);
  for (std::size_t i = 0; i < orbitals.size(); ++i) {
    if (orbitals[i].occupation == 0) continue;
    std::vector<double>* part = orbitals[i].core ? core : valence;
    for (std::size_t point = 0; point < points; ++point) {
      const double value = term(i, point);
      total[point] += value;
      if (part) (*part)[point] += value;
    }
  }
}

}  // namespace

Properties computeProperties(const WaveFunction& wf, const PropertyRequest& request, WorkPool* pool) {
  Properties result;
  if (request.coreOrbitals) {
    if (auto problem = validateCoreOrbitals(wf, *request.coreOrbitals)) throw std::invalid_argument(*problem);
    result.coreOrbitals = *request.coreOrbitals;
  } else {
    result.coreOrbitals = defaultCoreOrbitals(wf);
  }
  if (request.density) result.r = request.rGrid;
  if (request.momentum || request.compton) result.p = request.pGrid;
  if (request.formFactor) result.s = request.sGrid;
  result.scatteringVariable = request.scatteringVariable;

  // q = 4 pi sin(theta)/lambda, from inverse angstrom to inverse bohr.
  std::vector<double> q = result.s;
  if (request.scatteringVariable == ScatteringVariable::kSinThetaOverLambda) {
    for (double& value : q) value = kFourPi * value * kBohrInAngstrom;
  }

  const int count = orbitalCount(wf);
  result.orbitals.resize(count);
  for (int index : result.coreOrbitals) result.orbitals[index].core = true;
  std::vector<OrbitalScratch> scratch(count);
  const Job job{wf, request, q};
  const auto work = [&](std::size_t i) {
    computeOrbital(job, static_cast<int>(i), result.orbitals[i], scratch[i]);
  };
  if (pool) {
    pool->forEach(static_cast<std::size_t>(count), work);
  } else {
    for (int i = 0; i < count; ++i) work(static_cast<std::size_t>(i));
  }

  const auto& orbitals = result.orbitals;
  const auto weight = [&](std::size_t i) { return static_cast<double>(orbitals[i].occupation); };
  const auto density = [&](std::size_t i) { return weight(i) / kFourPi; };

  if (request.expectations) {
    // A scalar is a grid of one point.
    std::vector<double> total;
    const auto scalar = [&](auto term) {
      sumOverOrbitals(orbitals, 1, [&](std::size_t i, std::size_t) { return term(i); }, total);
      return total[0];
    };
    for (int k = 0; k < kRPowerCount; ++k) {
      result.meanRPower[k] = scalar([&](std::size_t i) { return weight(i) * orbitals[i].meanRPower[k]; });
    }
    for (int k = 0; k < kPPowerCount; ++k) {
      result.meanPPower[k] = scalar([&](std::size_t i) { return weight(i) * orbitals[i].meanPPower[k]; });
    }
    result.densityAtNucleus = scalar([&](std::size_t i) { return density(i) * (scratch[i].R0 * scratch[i].R0); });
    const double slope = scalar([&](std::size_t i) { return density(i) * (2.0 * scratch[i].R0 * scratch[i].dR0); });
    result.cuspRatio = -slope / (2.0 * static_cast<double>(wf.Z) * result.densityAtNucleus);
  }

  if (request.density) {
    DensityProfile& d = result.density;
    const auto points = result.r.size();
    const auto R = [&](std::size_t i, std::size_t p) { return orbitals[i].radial[p]; };
    const auto dR = [&](std::size_t i, std::size_t p) { return orbitals[i].radialDerivative[p]; };
    const auto d2R = [&](std::size_t i, std::size_t p) { return orbitals[i].radialSecondDerivative[p]; };
    sumOverOrbitals(orbitals, points, [&](std::size_t i, std::size_t p) { return density(i) * (R(i, p) * R(i, p)); },
                    d.density, &d.coreDensity, &d.valenceDensity);
    sumOverOrbitals(orbitals, points, [&](std::size_t i, std::size_t p) { return density(i) * (2.0 * R(i, p) * dR(i, p)); },
                    d.densityDerivative);
    sumOverOrbitals(orbitals, points, [&](std::size_t i, std::size_t p) {
      return density(i) * (2.0 * (dR(i, p) * dR(i, p) + R(i, p) * d2R(i, p)));
    }, d.densitySecondDerivative);
    // rho'' + 2 rho' / r, with R R' / r taken as its limit at r = 0.
    sumOverOrbitals(orbitals, points, [&](std::size_t i, std::size_t p) {
      return density(i) * (2.0 * (dR(i, p) * dR(i, p) + R(i, p) * d2R(i, p) + 2.0 * scratch[i].RdROverR[p]));
    }, d.laplacian);
    sumOverOrbitals(orbitals, points, [&](std::size_t i, std::size_t p) {
      const double l = orbitals[i].l;
      const double angular = l * (l + 1.0);
      const double centrifugal = angular == 0.0 ? 0.0 : angular * scratch[i].ROverRSquared[p];
      return density(i) * (0.5 * (dR(i, p) * dR(i, p) + centrifugal));
    }, d.kineticEnergyDensity);
    d.radialDistribution.resize(points);
    for (std::size_t p = 0; p < points; ++p) {
      // 0 where rho is, also where r^2 overflows.
      d.radialDistribution[p] = d.density[p] == 0.0 ? 0.0 : kFourPi * result.r[p] * result.r[p] * d.density[p];
    }
  }

  if (request.momentum) {
    sumOverOrbitals(orbitals, result.p.size(), [&](std::size_t i, std::size_t p) {
      return density(i) * (orbitals[i].momentum[p] * orbitals[i].momentum[p]);
    }, result.momentum.density);
  }
  if (request.compton) {
    sumOverOrbitals(orbitals, result.p.size(), [&](std::size_t i, std::size_t p) { return weight(i) * orbitals[i].compton[p]; },
                    result.momentum.compton);
  }

  if (request.formFactor) {
    FormFactorProfile& f = result.formFactor;
    sumOverOrbitals(orbitals, result.s.size(), [&](std::size_t i, std::size_t p) { return weight(i) * orbitals[i].formFactor[p]; },
                    f.total, &f.core, &f.valence);
  }
  return result;
}

}  // namespace stotab
