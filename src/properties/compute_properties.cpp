// The properties of a wave function: the transforms of each group of orbitals
// that share their terms, and the rest of each orbital on its own (on the
// pool's threads when there is one), then the occupation-weighted sums over
// the orbitals, each on one thread in orbital order.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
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
};

// Everything of one orbital that is not a transform of its terms.
void computeOrbital(const WaveFunction& wf, const PropertyRequest& request,
                    const OrbitalBasis& basis, OrbitalProperties& out, OrbitalScratch& scratch) {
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

void momentumOnGrid(const Group& group, std::span<const double> grid, Chunk chunk,
                    std::vector<OrbitalProperties>& orbitals) {
  std::vector<double> values(group.members.size() * (chunk.end - chunk.begin));
  group.chi->evaluate(grid.subspan(chunk.begin, chunk.end - chunk.begin), values);
  scatter(group, values, chunk, orbitals, &OrbitalProperties::momentum);
}

void formFactorOnGrid(const Group& group, const std::vector<double>& q, Chunk chunk,
                      std::vector<OrbitalProperties>& orbitals) {
  std::vector<double> values(group.members.size() * (chunk.end - chunk.begin));
  group.formFactor->evaluate(std::span(q).subspan(chunk.begin, chunk.end - chunk.begin), values);
  scatter(group, values, chunk, orbitals, &OrbitalProperties::formFactor);
}

// The density's totals on the points of a chunk: the radial values of every
// group, into the orbitals' own grids when the request keeps them and into
// the chunk's buffers otherwise, then the occupation-weighted sums over the
// occupied orbitals, in orbital order at each point.
void densityOnChunk(const std::vector<Group>& groups, std::span<const double> grid, Chunk chunk,
                    bool keep, std::vector<OrbitalProperties>& orbitals, const DensityTargets& d) {
  const std::size_t n = chunk.end - chunk.begin;
  const std::size_t count = orbitals.size();
  // Per orbital R, R', R'' (unless kept), R R' / r and (R / r)^2: every
  // point of each is written by radialValues, so left uninitialised.
  const std::size_t own = keep ? 2 : 5;
  const auto local = std::make_unique_for_overwrite<double[]>(own * n * count);
  std::vector<properties::RadialOutput> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    double* at = local.get() + own * n * i;
    const auto next = [&] {
      const std::span<double> buffer(at, n);
      at += n;
      return buffer;
    };
    const auto part = [&](std::vector<double>& kept) {
      return std::span(kept).subspan(chunk.begin, n);
    };
    properties::RadialOutput& o = values[i];
    if (keep) {
      o.R = part(orbitals[i].radial);
      o.dR = part(orbitals[i].radialDerivative);
      o.d2R = part(orbitals[i].radialSecondDerivative);
    } else {
      o.R = next();
      o.dR = next();
      o.d2R = next();
    }
    o.RdROverR = next();
    o.ROverRSquared = next();
  }
  std::vector<properties::RadialOutput> out;
  for (const Group& group : groups) {
    out.clear();
    for (int member : group.members) out.push_back(values[member]);
    properties::radialValues(group.bases, grid.subspan(chunk.begin, n), out);
  }

  // Sums density(i) * term(i, k) over the occupied orbitals into `total` and
  // into `core` or `valence` by the orbital's part.
  const auto sum = [&](std::span<double> total, auto term, double* core = nullptr,
                       double* valence = nullptr) {
    double* t = total.data() + chunk.begin;
    double* c = core ? core + chunk.begin : nullptr;
    double* v = valence ? valence + chunk.begin : nullptr;
    std::fill_n(t, n, 0.0);
    if (c) std::fill_n(c, n, 0.0);
    if (v) std::fill_n(v, n, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
      if (orbitals[i].occupation == 0) continue;
      const double density = static_cast<double>(orbitals[i].occupation) / kFourPi;
      double* part = orbitals[i].core ? c : v;
      const properties::RadialOutput& o = values[i];
      for (std::size_t k = 0; k < n; ++k) {
        const double value = density * term(o, k);
        t[k] += value;
        if (part) part[k] += value;
      }
    }
  };
  using Values = const properties::RadialOutput&;
  sum(d.density, [](Values o, std::size_t k) { return o.R[k] * o.R[k]; }, d.coreDensity.data(),
      d.valenceDensity.data());
  sum(d.densityDerivative, [](Values o, std::size_t k) { return 2.0 * o.R[k] * o.dR[k]; });
  sum(d.densitySecondDerivative, [](Values o, std::size_t k) {
    return 2.0 * (o.dR[k] * o.dR[k] + o.R[k] * o.d2R[k]);
  });
  // rho'' + 2 rho' / r, with R R' / r taken as its limit at r = 0.
  sum(d.laplacian, [](Values o, std::size_t k) {
    return 2.0 * (o.dR[k] * o.dR[k] + o.R[k] * o.d2R[k] + 2.0 * o.RdROverR[k]);
  });
  // tau needs each orbital's l: summed here orbital by orbital as above.
  {
    double* t = d.kineticEnergyDensity.data() + chunk.begin;
    std::fill_n(t, n, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
      if (orbitals[i].occupation == 0) continue;
      const double density = static_cast<double>(orbitals[i].occupation) / kFourPi;
      const double l = orbitals[i].l;
      const double angular = l * (l + 1.0);
      const properties::RadialOutput& o = values[i];
      for (std::size_t k = 0; k < n; ++k) {
        const double centrifugal = angular == 0.0 ? 0.0 : angular * o.ROverRSquared[k];
        t[k] += density * (0.5 * (o.dR[k] * o.dR[k] + centrifugal));
      }
    }
  }
  for (std::size_t k = chunk.begin; k < chunk.end; ++k) {
    // 0 where rho is, also where r^2 overflows.
    d.radialDistribution[k] = d.density[k] == 0.0 ? 0.0 : kFourPi * grid[k] * grid[k] * d.density[k];
  }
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
  std::vector<double> q(result.s.begin(), result.s.end());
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

  // Every grid is sized first, so that tasks write their own points of it;
  // what the density's sums read of each orbital is set before them too.
  auto& orbitals = result.orbitals;
  for (int i = 0; i < count; ++i) {
    orbitals[i].nl = wf.tables[i].nl;
    orbitals[i].l = angularOf(wf.tables[i].nl);
    orbitals[i].occupation = wf.tables[i].occupation;
    if (request.density && request.orbitalGrids) {
      for (auto* grid :
           {&orbitals[i].radial, &orbitals[i].radialDerivative, &orbitals[i].radialSecondDerivative}) {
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
  }
  if (request.density) {
    DensityTargets targets;
    if (request.densityTargets) {
      targets = *request.densityTargets;
    } else {
      DensityProfile& d = result.density;
      for (auto* total : {&d.density, &d.densityDerivative, &d.densitySecondDerivative,
                          &d.laplacian, &d.kineticEnergyDensity, &d.radialDistribution,
                          &d.coreDensity, &d.valenceDensity}) {
        total->resize(request.rGrid.size());
      }
      targets = {d.density,   d.densityDerivative,    d.densitySecondDerivative,
                 d.laplacian, d.kineticEnergyDensity, d.radialDistribution,
                 d.coreDensity, d.valenceDensity};
    }
    for (const std::span<double> target :
         {targets.density, targets.densityDerivative, targets.densitySecondDerivative,
          targets.laplacian, targets.kineticEnergyDensity, targets.radialDistribution,
          targets.coreDensity, targets.valenceDensity}) {
      if (target.size() != request.rGrid.size()) {
        throw std::invalid_argument("a density target is not as long as the r grid");
      }
    }
    for (Chunk chunk : chunksOf(request.rGrid.size())) {
      tasks.push_back([&, chunk, targets] {
        densityOnChunk(groups, request.rGrid, chunk, request.orbitalGrids, orbitals, targets);
      });
    }
  }
  for (int i = 0; i < count; ++i) {
    tasks.push_back([&, i] { computeOrbital(wf, request, bases[i], orbitals[i], scratch[i]); });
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
