/*
 * Turns an entry's occupied orbitals into the energy of its LS term and of the configuration
 * average. The input is checked first, and each refusal returns early with a reason and no term
 * energies. Angular coefficients depend only on the shells' l and occupation and on the term, so
 * they can come from a cache; radial integrals are computed afresh in each call. Both parts name a
 * shell by its position among the occupied ones, which becomes a table number again for the
 * output. The average is finished before the term is judged, so it survives a term that is absent
 * or repeated.
 */
#include "terms/term_energy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "model/angular_letters.h"
#include "model/labels.h"
#include "terms/angular.h"
#include "terms/radial_integrals.h"
#include "terms/two_electron_integrals.h"

namespace stotab {

namespace {

using terms::Coefficients;
using terms::Configuration;
using terms::IntegralKey;
using terms::Rational;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The angular part of an entry's energies: all that depends only on the
// configuration's shape and the term.
struct Angular {
  // Stays 0 when the derivation fails, so failure has to be tested before a 0 is read as a missing
  // term.
  std::int64_t occurrences = 0;
  Coefficients term;     // when the term occurs once
  Coefficients average;  // two-electron part of the configuration average
  std::string failure;   // why the coefficients could not be derived
};

// Turns a failed derivation into a result that carries the exception's text, so the caller can
// report it and the cache can keep it like any other. If the average succeeds but the term sum
// throws, the average stays filled, yet computeTermEnergies returns on failure before using it.
Angular deriveAngular(const Configuration& shape, int Nspin, int L) {
  Angular angular;
  try {
    angular.average = terms::averageCoefficients(shape);
    terms::TermSum sum = terms::termSum(shape, Nspin, L);
    angular.occurrences = sum.occurrences;
    // With several occurrences the sum belongs to no single one of them, so term stays empty.
    if (sum.occurrences == 1) angular.term = std::move(sum.sum);
  } catch (const std::bad_alloc&) {
    throw;  // memory that runs out is the caller's failure, not a property of the term
  } catch (const std::exception& e) {
    angular.failure = e.what();
  }
  return angular;
}

struct Shell {
  int table = 0;  // 1-based
  int nl = 0;
  int l = 0;
  int q = 0;
};

std::string shellText(const Shell& shell) {
  return orbitalLabel(shell.nl) + std::to_string(shell.q);
}

// "the configuration 4f1 5d1" (its open shells), or "a configuration of closed shells".
std::string configurationText(const std::vector<Shell>& shells) {
  std::string text;
  for (const Shell& shell : shells) {
    if (shell.q == terms::shellCapacity(shell.l)) continue;
    if (!text.empty()) text += ' ';
    text += shellText(shell);
  }
  return text.empty() ? "a configuration of closed shells" : "the configuration " + text;
}

// The symbol of a term; none where Nspin or L names none.
std::string symbolOf(int Nspin, int L) {
  if (Nspin < 1 || termLetterOfL(L).empty()) return {};
  return termSymbol(Nspin, L);
}

std::string termName(int Nspin, int L) {
  const std::string symbol = symbolOf(Nspin, L);
  if (!symbol.empty()) return symbol;
  return "with Nspin = " + std::to_string(Nspin) + " and L = " + std::to_string(L);
}

std::string timesText(std::int64_t n) { return n == 2 ? "twice" : std::to_string(n) + " times"; }

}  // namespace

struct TermCoefficientCache::Impl {
  using Key = std::tuple<Configuration, int, int>;
  // Guards entries; the Angular objects are const and are read without it.
  mutable std::mutex mutex;
  std::map<Key, std::shared_ptr<const Angular>> entries;
};

TermCoefficientCache::TermCoefficientCache() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr can delete Impl only where it is a complete type.
TermCoefficientCache::~TermCoefficientCache() = default;

std::size_t TermCoefficientCache::size() const {
  const std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->entries.size();
}

TermEnergies computeTermEnergies(const WaveFunction& wf, TermCoefficientCache* cache,
                                 const TermEnergyOptions& options) {
  TermEnergies result;
  result.Nspin = wf.Nspin;
  result.L = wf.Ltot;
  result.symbol = symbolOf(wf.Nspin, wf.Ltot);
  // The early returns before the average is computed leave this NaN in place.
  result.average = kNaN;

  std::vector<Shell> shells;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    // Positions and table numbers part here: with table 2 empty, tables 1 and 3 become positions 0
    // and 1, and table keeps the 1 and 3.
    if (table.occupation == 0) continue;
    shells.push_back({i + 1, table.nl, angularOf(table.nl), table.occupation});
  }
  for (const Shell& shell : shells) {
    // Tested before the occupation, because the capacity is computed from l.
    if (shell.l < 0 || shell.l > 7) {
      result.reason = "orbital " + std::to_string(shell.table) + " has the nl code " +
                      std::to_string(wf.tables[shell.table - 1].nl) + ", which names no shell";
      return result;
    }
    if (shell.q < 0 || shell.q > terms::shellCapacity(shell.l)) {
      result.reason = "orbital " + std::to_string(shell.table) + " (" + shellText(shell) +
                      ") holds more electrons than its shell's " +
                      std::to_string(terms::shellCapacity(shell.l));
      // Replaces the text just set, as this branch catches both ends of the range.
      if (shell.q < 0) result.reason = "orbital " + std::to_string(shell.table) + " has a negative occupation";
      return result;
    }
  }

  if (shells.empty()) {
    result.reason = "the entry has no electrons";
    return result;
  }
  // Every integral needs terms r^(n-1) e^(-alpha r) with n >= 1 and alpha > 0.
  for (const Shell& shell : shells) {
    const WfTable& table = wf.tables[shell.table - 1];
    const std::string orbital =
        "orbital " + std::to_string(shell.table) + " (" + shellText(shell) + ")";
    if (termCount(table) == 0) {
      result.reason = orbital + " has no terms";
      return result;
    }
    for (int j = 0; j < termCount(table); ++j) {
      const StoTerm& term = table.terms[j];
      // Written as !(alpha > 0.0) so that a NaN exponent is refused too; an infinite one passes
      // that test and is caught by isfinite.
      if (principalOf(term.nl) < 1 || !(term.alpha > 0.0) || !std::isfinite(term.alpha) ||
          !std::isfinite(term.C)) {
        result.reason = orbital + " has a term (nl " + std::to_string(term.nl) +
                        ") that is no normalisable function: n must be at least 1 and the "
                        "exponent positive";
        return result;
      }
    }
  }
  Configuration shape;
  for (const Shell& shell : shells) shape.push_back({shell.l, shell.q});

  std::shared_ptr<const Angular> angular;
  if (cache != nullptr) {
    const TermCoefficientCache::Impl::Key key{shape, wf.Nspin, wf.Ltot};
    {
      // Held for the lookup and again for the insertion, but not for the derivation between them,
      // so other threads are not kept waiting by it.
      const std::lock_guard<std::mutex> lock(cache->impl_->mutex);
      auto it = cache->impl_->entries.find(key);
      if (it != cache->impl_->entries.end()) angular = it->second;
    }
    if (!angular) {
      auto derived = std::make_shared<const Angular>(deriveAngular(shape, wf.Nspin, wf.Ltot));
      const std::lock_guard<std::mutex> lock(cache->impl_->mutex);
      // Another thread may have stored the same key in the meantime. try_emplace then keeps the
      // earlier result and this call uses it, so all callers share one object per key.
      angular = cache->impl_->entries.try_emplace(key, std::move(derived)).first->second;
    }
  } else {
    angular = std::make_shared<const Angular>(deriveAngular(shape, wf.Nspin, wf.Ltot));
  }
  if (!angular->failure.empty()) {
    result.reason = "the angular coefficients of " + configurationText(shells) +
                    " could not be derived exactly: " + angular->failure;
    return result;
  }
  result.occurrences = static_cast<int>(angular->occurrences);

  // One-electron energies and every integral either expression needs, once each.
  std::vector<terms::OneElectron> one;
  std::vector<double> norms;
  for (const Shell& shell : shells) {
    one.push_back(terms::oneElectronEnergies(wf.tables[shell.table - 1], shell.l, wf.Z));
    norms.push_back(options.normaliseOrbitals ? terms::orbitalNorm(wf.tables[shell.table - 1])
                                              : 1.0);
    one.back().kinetic /= norms.back();
    one.back().nuclear /= norms.back();
  }
  std::vector<const WfTable*> tables;
  // Same order as shells, so that key.a and key.b index radial, norms and shells alike.
  for (const Shell& shell : shells) tables.push_back(&wf.tables[shell.table - 1]);
  terms::TwoElectronIntegrals radial(std::move(tables));
  std::map<IntegralKey, double> integrals;
  // Remembers each value, so an integral that occurs in both the average and the term is computed
  // once.
  const auto integral = [&](const IntegralKey& key) {
    auto it = integrals.find(key);
    if (it != integrals.end()) return it->second;
    // Each orbital enters F^k and G^k twice, so both kinds are divided by both norms; for a == b
    // that is the square of one norm.
    const double value = (key.kind == 'F' ? radial.F(key.a, key.b, key.k) : radial.G(key.a, key.b, key.k)) /
                         (norms[key.a] * norms[key.b]);
    integrals.emplace(key, value);
    return value;
  };

  double oneElectron = 0.0;
  // Summed apart from oneElectron because the potential and the virial ratio need the two parts
  // separately.
  double kinetic = 0.0;
  double nuclear = 0.0;
  for (std::size_t i = 0; i < shells.size(); ++i) {
    oneElectron += shells[i].q * (one[i].kinetic + one[i].nuclear);
    kinetic += shells[i].q * one[i].kinetic;
    nuclear += shells[i].q * one[i].nuclear;
  }
  double averageRepulsion = 0.0;
  for (const auto& [key, c] : angular->average) averageRepulsion += c.toDouble() * integral(key);
  result.average = oneElectron + averageRepulsion;

  if (angular->occurrences != 1) {
    const std::string term = termName(wf.Nspin, wf.Ltot);
    if (angular->occurrences == 0) {
      result.reason = configurationText(shells) + " has no term " + term;
    } else {
      result.reason = "the term " + term + " occurs " + timesText(angular->occurrences) + " in " +
                      configurationText(shells) +
                      ": a single configuration gives no energy of one of them";
    }
    return result;
  }

  for (std::size_t i = 0; i < shells.size(); ++i) {
    const Rational q(shells[i].q);
    result.coefficients.push_back({'h', 0, shells[i].table, shells[i].table, q.text(), q.toDouble()});
  }
  double repulsion = 0.0;
  for (const auto& [key, c] : angular->term) {
    result.coefficients.push_back(
        {key.kind, key.k, shells[key.a].table, shells[key.b].table, c.text(), c.toDouble()});
    repulsion += c.toDouble() * integral(key);
  }
  // The h entries at the front, one per shell, stay where they are; only the integrals behind them
  // are sorted. For equal orbitals and k, F comes before G, as 'F' < 'G'.
  std::stable_sort(result.coefficients.begin() + static_cast<std::ptrdiff_t>(shells.size()),
                   result.coefficients.end(), [](const TermCoefficient& x, const TermCoefficient& y) {
                     return std::tie(x.a, x.b, x.k, x.kind) < std::tie(y.a, y.b, y.k, y.kind);
                   });
  const double total = oneElectron + repulsion;
  // A zero kinetic energy is refused because the virial ratio divides by it. The coefficients and
  // the average set above stay in the result, while the four optional energies stay unset.
  if (!std::isfinite(total) || !std::isfinite(kinetic) || kinetic == 0.0) {
    result.reason = "the integrals of the orbitals have no finite value";
    return result;
  }
  result.total = total;
  result.kinetic = kinetic;
  result.potential = nuclear + repulsion;
  // Close to -2 for fully optimised orbitals of an atom, by the virial theorem.
  result.virial = (nuclear + repulsion) / kinetic;
  return result;
}

}  // namespace stotab
