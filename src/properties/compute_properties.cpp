// The properties of a wave function: the transforms of each group of orbitals
// that share their terms, and the rest of each orbital on its own (on the
// pool's threads when there is one), then the occupation-weighted sums over
// the orbitals, each on one thread in orbital order.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <span>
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

// Everything of one orbital that is not a transform of its terms.
void computeOrbital(const WaveFunction& wf, const PropertyRequest& request, int index,
                    const OrbitalBasis& basis, OrbitalProperties& out, OrbitalScratch& scratch) {
  const WfTable& table = wf.tables[index];
  out.nl = table.nl;
  out.l = angularOf(table.nl);
  out.occupation = table.occupation;

  const properties::RadialPoint nucleus = properties::atNucleus(basis);
  scratch.R0 = nucleus.R;
  scratch.dR0 = nucleus.dR;

  if (request.expectations) {
    for (int k = kMinRPower; k <= kMaxRPower; ++k) {
      out.meanRPower[k - kMinRPower] = properties::radialExpectation(basis, k);
    }
    // The odd and negative powers of p come with the group's momentum integrals.
    out.meanPPower[0 - kMinPPower] = properties::radialExpectation(basis, 0);
    out.meanPPower[2 - kMinPPower] = properties::momentumSquared(basis);
    out.meanPPower[4 - kMinPPower] = properties::momentumFourth(basis);
    out.densityAtNucleus = nucleus.R * nucleus.R / kFourPi;
    if (out.l == 0) out.cuspRatio = -nucleus.dR / (static_cast<double>(wf.Z) * nucleus.R);
  }
}

// Orbitals that share their terms, with what their transforms share.
struct Group {
  std::vector<int> members;
  std::vector<const OrbitalBasis*> bases;
  std::optional<properties::MomentumOrbitals> chi;
  std::optional<properties::FormFactorOrbitals> formFactor;
};

std::vector<Group> groupsOf(const std::vector<OrbitalBasis>& bases) {
  std::vector<Group> groups;
  for (std::size_t i = 0; i < bases.size(); ++i) {
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return properties::orbitalsShareTerms(*g.bases.front(), bases[i]);
    });
    if (group == groups.end()) group = groups.insert(groups.end(), Group{});
    group->members.push_back(static_cast<int>(i));
    group->bases.push_back(&bases[i]);
  }
  return groups;
}

// Grids are shared out in runs of this many points: enough for the
// transforms' loops over points to run at full speed, few enough that a
// large group's grid spreads over the threads.
constexpr std::size_t kPointsPerTask = 200;

// The points [begin, end) of a grid.
struct Chunk {
  std::size_t begin;
  std::size_t end;
};

std::vector<Chunk> chunksOf(std::size_t points) {
  std::vector<Chunk> chunks;
  for (std::size_t begin = 0; begin < points; begin += kPointsPerTask) {
    chunks.push_back({begin, std::min(points, begin + kPointsPerTask)});
  }
  return chunks;
}

// Copies a group's values on the points of a chunk, orbital by orbital, into
// each member's own grid.
void scatter(const Group& group, const std::vector<double>& values, Chunk chunk,
             std::vector<OrbitalProperties>& orbitals,
             std::vector<double> OrbitalProperties::*grid) {
  const std::size_t n = chunk.end - chunk.begin;
  for (std::size_t o = 0; o < group.members.size(); ++o) {
    std::copy_n(
        values.begin() + static_cast<std::ptrdiff_t>(o * n), n,
        (orbitals[group.members[o]].*grid).begin() + static_cast<std::ptrdiff_t>(chunk.begin));
  }
}

void momentumOnGrid(const Group& group, const std::vector<double>& grid, Chunk chunk,
                    std::vector<OrbitalProperties>& orbitals) {
  std::vector<double> values(group.members.size() * (chunk.end - chunk.begin));
  group.chi->evaluate(std::span(grid).subspan(chunk.begin, chunk.end - chunk.begin), values);
  scatter(group, values, chunk, orbitals, &OrbitalProperties::momentum);
}

void formFactorOnGrid(const Group& group, const std::vector<double>& q, Chunk chunk,
                      std::vector<OrbitalProperties>& orbitals) {
  std::vector<double> values(group.members.size() * (chunk.end - chunk.begin));
  group.formFactor->evaluate(std::span(q).subspan(chunk.begin, chunk.end - chunk.begin), values);
  scatter(group, values, chunk, orbitals, &OrbitalProperties::formFactor);
}

void radialOnGrid(const Group& group, const std::vector<double>& grid, Chunk chunk,
                  std::vector<OrbitalProperties>& orbitals, std::vector<OrbitalScratch>& scratch) {
  const std::size_t n = chunk.end - chunk.begin;
  const auto part = [&](std::vector<double>& values) {
    return std::span(values).subspan(chunk.begin, n);
  };
  std::vector<properties::RadialOutput> out;
  for (int member : group.members) {
    OrbitalProperties& orbital = orbitals[member];
    out.push_back({part(orbital.radial), part(orbital.radialDerivative),
                   part(orbital.radialSecondDerivative), part(scratch[member].RdROverR),
                   part(scratch[member].ROverRSquared)});
  }
  properties::radialValues(group.bases, std::span(grid).subspan(chunk.begin, n), out);
}

// The integrals of chi_i^2 over p: the odd and negative <p^k> and the Compton profiles.
void momentumIntegrals(const Group& group, const PropertyRequest& request,
                       std::vector<OrbitalProperties>& orbitals) {
  const properties::MomentumIntegrals integrals(*group.bases.front(), *group.chi);
  if (request.expectations) {
    for (int k : {-2, -1, 1, 3}) {
      const std::vector<double> values = integrals.expectation(k);
      for (std::size_t o = 0; o < values.size(); ++o)
        orbitals[group.members[o]].meanPPower[k - kMinPPower] = values[o];
    }
  }
  if (request.compton) {
    std::vector<std::vector<double>> profiles = integrals.compton(request.pGrid);
    for (std::size_t o = 0; o < profiles.size(); ++o)
      orbitals[group.members[o]].compton = std::move(profiles[o]);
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
  std::vector<OrbitalBasis> bases;
  for (int i = 0; i < count; ++i) bases.push_back(properties::prepareOrbital(wf.tables[i]));
  std::vector<Group> groups = groupsOf(bases);

  // Every grid is sized first, so that tasks write their own points of it.
  auto& orbitals = result.orbitals;
  for (int i = 0; i < count; ++i) {
    if (request.density) {
      for (auto* grid :
           {&orbitals[i].radial, &orbitals[i].radialDerivative, &orbitals[i].radialSecondDerivative,
            &scratch[i].RdROverR, &scratch[i].ROverRSquared}) {
        grid->resize(request.rGrid.size());
      }
    }
    if (request.momentum) orbitals[i].momentum.resize(request.pGrid.size());
    if (request.formFactor) orbitals[i].formFactor.resize(q.size());
  }

  // The transforms of each group first (they take longest), then each orbital.
  std::vector<std::function<void()>> tasks;
  for (Group& group : groups) {
    if (request.momentum || request.expectations || request.compton) group.chi.emplace(group.bases);
    if (request.expectations || request.compton) {
      tasks.push_back([&] { momentumIntegrals(group, request, orbitals); });
    }
    if (request.formFactor) {
      group.formFactor.emplace(group.bases);
      for (Chunk chunk : chunksOf(q.size()))
        tasks.push_back([&, chunk] { formFactorOnGrid(group, q, chunk, orbitals); });
    }
    if (request.momentum) {
      for (Chunk chunk : chunksOf(request.pGrid.size())) {
        tasks.push_back([&, chunk] { momentumOnGrid(group, request.pGrid, chunk, orbitals); });
      }
    }
    if (request.density) {
      for (Chunk chunk : chunksOf(request.rGrid.size())) {
        tasks.push_back(
            [&, chunk] { radialOnGrid(group, request.rGrid, chunk, orbitals, scratch); });
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    tasks.push_back([&, i] { computeOrbital(wf, request, i, bases[i], orbitals[i], scratch[i]); });
  }
  const auto work = [&](std::size_t task) { tasks[task](); };
  if (pool) {
    pool->forEach(tasks.size(), work);
  } else {
    for (std::size_t task = 0; task < tasks.size(); ++task) work(task);
  }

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

  if (request.beyondGrids && request.density && !result.r.empty()) {
    result.fractionBeyondR =
        fractionBeyondRadius(wf, *std::max_element(result.r.begin(), result.r.end()));
  }
  if (request.beyondGrids && (request.momentum || request.compton) && !result.p.empty()) {
    double largest = 0.0;
    for (double p : result.p) largest = std::max(largest, std::fabs(p));
    result.fractionBeyondP = fractionBeyondMomentum(wf, largest);
  }

  if (request.formFactor) {
    FormFactorProfile& f = result.formFactor;
    sumOverOrbitals(orbitals, result.s.size(), [&](std::size_t i, std::size_t p) { return weight(i) * orbitals[i].formFactor[p]; },
                    f.total, &f.core, &f.valence);
  }
  return result;
}

}  // namespace stotab
