#include "check/entry_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "check/energy_expression.h"
#include "check/orbital_shape.h"
#include "core/fatal.h"
#include "model/data_keys.h"
#include "model/elements.h"
#include "model/labels.h"
#include "model/orbital_pairs.h"
#include "numerics/evaluation.h"
#include "properties/properties.h"
#include "terms/term_energy.h"

namespace stotab {

namespace {

// printf-style text of a few numbers, however long they print.
std::string format(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  va_list again;
  va_copy(again, arguments);
  const int size = std::vsnprintf(nullptr, 0, pattern, arguments);
  va_end(arguments);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, again);
  va_end(again);
  return text;
}

// A value that is not a number, as "nan" whatever its sign bit; others by %g.
std::string valueText(double value) { return std::isnan(value) ? "nan" : format("%g", value); }

// Whether |value| is within the tolerance; a value that is not a number is not.
bool within(double value, double tolerance) { return std::fabs(value) <= tolerance; }

class Findings {
 public:
  void add(Severity severity, std::string code, std::int64_t line, std::string message,
           std::size_t column = 0) {
    list.push_back({severity, std::move(code), line, column, std::move(message)});
  }
  std::vector<Finding> list;
};

const char* faultCode(FaultKind kind) {
  switch (kind) {
    case FaultKind::Unreadable: return "unreadable";
    case FaultKind::Capacity: return "capacity";
    case FaultKind::TermBeforeOrbital: return "term-before-orbital";
    case FaultKind::Unclosed: return "unclosed";
    case FaultKind::EmptyFile: return "empty";
  }
  return "unreadable";
}

void addFault(const LibraryEntry& entry, const EntryFault& fault, Findings& findings) {
  std::string message = fault.message;
  if (fault.column > 0) message = "column " + std::to_string(fault.column) + ": " + message;
  if (!entry.headerRead && fault.kind != FaultKind::EmptyFile) {
    message += "; the rest of the file is not read (the run's search ends here too)";
  }
  findings.add(Severity::Error, faultCode(fault.kind), fault.line, std::move(message),
               fault.column);
}

// Receives the first negative factorial and then asks for no more.
class FirstNegativeFactorial final : public NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t k) override {
    if (!first) first = k;
  }
  void negativeFactorials(std::int32_t k, std::int64_t count) override {
    if (!first && count > 0) first = k;
  }
  bool muted() const override { return first.has_value(); }

  std::optional<std::int32_t> first;
};

// Terms with n < 1, exponents that are not positive, a term repeated in its
// orbital. Returns whether a term with n < 1 was found.
bool checkTerms(const LibraryEntry& entry, Findings& findings) {
  const WaveFunction& wf = *entry.wf;
  bool lowN = false;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    const std::string orbital = orbitalLabel(table.nl);
    const std::vector<std::int64_t>& lines = entry.lines[i].terms;
    for (int j = 0; j < termCount(table); ++j) {
      const StoTerm& term = table.terms[j];
      const std::int32_t n = principalOf(term.nl);
      if (n < 1) {
        lowN = true;
        findings.add(Severity::Error, "evaluation", lines[j],
                     "term of " + orbital + " with nl " + std::to_string(term.nl) +
                         " has n = " + std::to_string(n) +
                         ": the evaluation reports factorials of negative arguments for n < 1");
      }
      if (!(term.alpha > 0.0)) {
        findings.add(
            Severity::Warning, "exponent", lines[j],
            "exponent " + realText(term.alpha) + " of a term of " + orbital + " is not positive");
      }
      for (int k = 0; k < j; ++k) {
        const StoTerm& other = table.terms[k];
        if (principalOf(other.nl) == n && other.alpha == term.alpha) {
          findings.add(Severity::Warning, "repeated-term", lines[j],
                       "repeats the term of " + orbital + " at line " + std::to_string(lines[k]) +
                           " (n " + std::to_string(n) + ", exponent " + realText(term.alpha) + ")");
          break;
        }
      }
    }
  }
  return lowN;
}

// Orbitals of equal l often share one basis: the same terms with the same
// exponents. When they do in every term but one, and there the other orbitals
// agree, the odd exponent is likely mistyped; of two orbitals, the later one
// is named.
void checkSharedBasis(const LibraryEntry& entry, Findings& findings) {
  const WaveFunction& wf = *entry.wf;
  const auto sameShape = [&](const WfTable& a, const WfTable& b) {
    if (angularOf(a.nl) != angularOf(b.nl) || a.nterms != b.nterms) return false;
    for (int j = 0; j < termCount(a); ++j) {
      if (principalOf(a.terms[j].nl) != principalOf(b.terms[j].nl)) return false;
    }
    return true;
  };
  for (int a = 0; a < orbitalCount(wf); ++a) {
    const WfTable& odd = wf.tables[a];
    std::vector<int> others;
    for (int b = 0; b < orbitalCount(wf); ++b) {
      if (b != a && sameShape(odd, wf.tables[b])) others.push_back(b);
    }
    if (others.empty() || (others.size() == 1 && others[0] > a)) continue;
    // The one term where the orbital leaves the exponents the others agree on.
    int differing = -1;
    bool shared = true;
    for (int j = 0; j < termCount(odd) && shared; ++j) {
      const double alpha = wf.tables[others[0]].terms[j].alpha;
      for (int b : others) shared = shared && wf.tables[b].terms[j].alpha == alpha;
      if (!shared || odd.terms[j].alpha == alpha) continue;
      if (differing >= 0) shared = false;
      differing = j;
    }
    if (!shared || differing < 0) continue;
    std::string where;
    for (std::size_t b = 0; b < others.size(); ++b) {
      if (b > 0) where += b + 1 == others.size() ? " and " : ", ";
      where += orbitalLabel(wf.tables[others[b]].nl) + " (line " +
               std::to_string(entry.lines[others[b]].terms[differing]) + ")";
    }
    findings.add(Severity::Warning, "basis", entry.lines[a].terms[differing],
                 "exponent " + realText(odd.terms[differing].alpha) + " of " +
                     orbitalLabel(odd.nl) + " differs from " +
                     realText(wf.tables[others[0]].terms[differing].alpha) + " in " + where +
                     (others.size() == 1 ? ", which shares" : ", which share") +
                     " every other exponent with it");
  }
}

// The norms and overlaps from the normalised terms' overlaps, which do not
// overflow where the report's formula does.
void checkNorms(const LibraryEntry& entry, double tolerance, Findings& findings) {
  const WaveFunction& wf = *entry.wf;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const double norm = orbitalOverlap(wf.tables[i], wf.tables[i]);
    if (within(1.0 - norm, tolerance)) continue;
    const std::string orbital = orbitalLabel(wf.tables[i].nl);
    findings.add(Severity::Warning, "norm", entry.lines[i].orbital,
                 std::isfinite(norm)
                     ? format("norm of %s is %.8f, off by %.1e (tolerance %g)", orbital.c_str(),
                              norm, std::fabs(1.0 - norm), tolerance)
                     : "norm of " + orbital + " has no value (" + valueText(norm) + ")");
  }
  forEachEqualLPair(wf, [&](int k, int i) {
    const double overlap = orbitalOverlap(wf.tables[k], wf.tables[i]);
    if (within(overlap, tolerance)) return;
    findings.add(
        Severity::Warning, "overlap", entry.lines[i].orbital,
        format("overlap of %s with %s (line %lld) is %.1e (tolerance %g)",
               orbitalLabel(wf.tables[i].nl).c_str(), orbitalLabel(wf.tables[k].nl).c_str(),
               static_cast<long long>(entry.lines[k].orbital), overlap, tolerance));
  });
}

// The cusp ratio -R'(0) / (Z R(0)) of every s orbital, from the properties.
void checkCusps(const LibraryEntry& entry, WorkPool& pool, Findings& findings) {
  const WaveFunction& wf = *entry.wf;
  if (wf.Z <= 0) return;  // no nucleus to have a cusp at; the range check names it
  PropertyRequest request;
  request.density = false;
  request.momentum = false;
  request.compton = false;
  request.formFactor = false;
  const Properties properties = computeProperties(wf, request, &pool);
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    if (angularOf(table.nl) != 0 || termCount(table) == 0) continue;
    const std::string orbital = orbitalLabel(table.nl);
    const bool atNucleus = std::any_of(table.terms.begin(), table.terms.begin() + termCount(table),
                                       [](const StoTerm& term) { return principalOf(term.nl) == 1; });
    const double ratio = properties.orbitals[i].cuspRatio.value_or(0.0);
    if (!atNucleus) {
      findings.add(Severity::Warning, "cusp", entry.lines[i].orbital,
                   orbital + " has no term with n = 1: R(0) = 0, it has no cusp at the nucleus");
    } else if (!std::isfinite(ratio)) {
      findings.add(Severity::Warning, "cusp", entry.lines[i].orbital,
                   "cusp ratio -R'(0)/(Z R(0)) of " + orbital + " has no value (" +
                       valueText(ratio) + ")");
    } else if (!within(ratio - 1.0, kCuspTolerance)) {
      findings.add(Severity::Warning, "cusp", entry.lines[i].orbital,
                   format("cusp ratio -R'(0)/(Z R(0)) of %s is %.4f, off by %.2g (tolerance %g)",
                          orbital.c_str(), ratio, std::fabs(ratio - 1.0), kCuspTolerance));
    }
  }
}

// The radial nodes of every orbital with terms, counted on a grid that
// holds them all; an orbital labelled nl has n - l - 1.
void checkNodes(const LibraryEntry& entry, WorkPool& pool, Findings& findings) {
  const WaveFunction& wf = *entry.wf;
  PropertyRequest request;
  request.expectations = false;
  request.momentum = false;
  request.compton = false;
  request.formFactor = false;
  request.rGrid = nodeGrid(wf);
  if (request.rGrid.empty()) return;  // an exponent that is not positive: named already
  const Properties properties = computeProperties(wf, request, &pool);
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    const std::int32_t l = angularOf(table.nl);
    const std::int32_t expected = principalOf(table.nl) - l - 1;
    if (termCount(table) == 0 || l < 0 || expected < 0) continue;
    const int nodes = radialNodes(properties.r, properties.orbitals[i].radial);
    if (nodes == expected) continue;
    const std::string orbital = orbitalLabel(table.nl);
    findings.add(Severity::Warning, "nodes", entry.lines[i].orbital,
                 orbital + " has " + std::to_string(nodes) +
                     (nodes == 1 ? " radial node" : " radial nodes") +
                     ", not n - l - 1 = " + std::to_string(expected) +
                     " (coefficients of another orbital, or a sign slipped)");
  }
}

void checkVirial(const LibraryEntry& entry, const Evaluation& result, double tolerance,
                 Findings& findings) {
  const double ratio = result.energy.virialRatio;
  if (within(ratio + 2.0, tolerance)) return;
  if (!std::isfinite(ratio)) {
    findings.add(Severity::Warning, "virial", entry.headerLine,
                 "virial ratio V/T has no value (T = " + valueText(result.energy.kineticEnergy) +
                     ", V = " + valueText(result.energy.potentialEnergy) + ")");
    return;
  }
  findings.add(Severity::Warning, "virial", entry.headerLine,
               format("virial ratio V/T is %.8f, off by %.1e from -2 (tolerance %g)", ratio,
                      std::fabs(ratio + 2.0), tolerance));
}

// The entry's term and kinetic energies against the published ones.
void checkPublished(const LibraryEntry& entry, const Evaluation& result,
                    const PublishedRecord& published, TermCoefficientCache& cache,
                    Findings& findings) {
  const WaveFunction& wf = *entry.wf;
  const std::string header = termText(LsTerm{wf.Nspin, wf.Ltot});
  if (published.values.term != header) {
    findings.add(Severity::Warning, "published-energy", entry.headerLine,
                 "the published energies (line " + std::to_string(published.line) +
                     ") are of the term " + published.values.term + ", the header's is " +
                     header + ": they are not compared");
    return;
  }
  // The term's own energies, of normalised orbitals; the run's kinetic energy
  // where the term has none (it is the same one-electron sum).
  const TermEnergies term = computeTermEnergies(wf, &cache);
  for (Finding& finding : comparePublished(published, entry.headerLine, term.total,
                                           term.kinetic.value_or(result.energy.kineticEnergy))) {
    findings.list.push_back(std::move(finding));
  }
}

// The evaluation as the run does it, and the checks of its results. The
// energies are not reported for relativistic functions, and the cusp is not
// theirs to keep.
void checkEnergyExpression(const LibraryEntry& entry, const Evaluation& result,
                           TermCoefficientCache& cache, Findings& findings);

void checkEvaluation(const LibraryEntry& entry, bool lowN, const CheckOptions& options,
                     WorkPool& pool, TermCoefficientCache& cache,
                     const PublishedRecord* published, Findings& findings) {
  auto result = std::make_unique<Evaluation>();
  FirstNegativeFactorial diagnostics;
  try {
    // Large entries share their integrals out over the pool the entries are
    // checked on; small ones stay on their task's thread.
    EvaluationResources resources;
    resources.pool = &pool;
    evaluateWaveFunction(*entry.wf, *result, diagnostics, resources);
  } catch (const FatalError& error) {
    findings.add(Severity::Error, "evaluation", entry.headerLine,
                 "the evaluation stops: " + error.cause());
    return;
  }
  if (diagnostics.first) {
    if (!lowN) {
      findings.add(Severity::Error, "evaluation", entry.headerLine,
                   "the evaluation reports factorials of negative arguments (fn(" +
                       std::to_string(*diagnostics.first) + ") first)");
    }
    return;  // the results are not those of the formulas: nothing more to check
  }
  checkEnergyExpression(entry, *result, cache, findings);
  checkNorms(entry, options.normTolerance, findings);
  checkNodes(entry, pool, findings);
  if (entry.wf->key == kRelativisticKey) return;
  checkVirial(entry, *result, options.virialTolerance, findings);
  if (published != nullptr) checkPublished(entry, *result, *published, cache, findings);
  checkCusps(entry, pool, findings);
}

void checkRange(const LibraryEntry& entry, Findings& findings) {
  const WaveFunction& wf = *entry.wf;
  if (wf.nei < 1) {
    findings.add(Severity::Warning, "range", entry.headerLine,
                 "nei " + std::to_string(wf.nei) + ": an atom or ion has at least one electron");
  }
  if (wf.Z < 1 || wf.Z > kElementCount) {
    findings.add(Severity::Warning, "range", entry.headerLine,
                 "Z " + std::to_string(wf.Z) + " is outside 1.." + std::to_string(kElementCount) +
                     ": the pages have no element symbol for it");
  }
}

// The report's total energy against the energy of the entry's term: a
// warning where they differ by more than kTermEnergyTolerance relative, with
// the cause; where the term has no energy, the reason.
void checkEnergyExpression(const LibraryEntry& entry, const Evaluation& result,
                           TermCoefficientCache& cache, Findings& findings) {
  const WaveFunction& wf = *entry.wf;
  if (wf.key == kRelativisticKey || orbitalCount(wf) == 0) return;
  // Both on the orbitals as stored: the difference is the expression's alone
  // (the norms have findings of their own).
  TermEnergyOptions asStored;
  asStored.normaliseOrbitals = false;
  const TermEnergies term = computeTermEnergies(wf, &cache, asStored);
  const double report = result.energy.totalEnergy;
  if (!term.total) {
    // Functions without integrals (a zero exponent, n < 1, no terms), where
    // neither energy has a value, have findings of their own.
    if (term.occurrences == 1 || !std::isfinite(report)) return;
    findings.add(Severity::Warning, "energy-expression", entry.headerLine,
                 "no term energy to compare the report's total energy " + valueText(report) +
                     " with: " + term.reason);
    return;
  }
  const double exact = *term.total;
  const double difference = report - exact;
  if (std::isfinite(report) && std::fabs(difference) <= kTermEnergyTolerance * std::fabs(exact)) {
    return;
  }
  const std::string symbol = term.symbol.empty() ? "entry's" : term.symbol;
  if (!std::isfinite(report)) {
    findings.add(Severity::Warning, "energy-expression", entry.headerLine,
                 "the report's total energy has no value; the " + symbol + " term's is " +
                     format("%.10g", exact));
    return;
  }
  findings.add(Severity::Warning, "energy-expression", entry.headerLine,
               format("the report's total energy %.10g differs from the %s term's %.10g by %.3g "
                      "(%.1e relative): ",
                      report, symbol.c_str(), exact, difference, std::fabs(difference / exact)) +
                   expressionCause(wf));
}

}  // namespace

std::vector<Finding> entryFindings(const LibraryEntry& entry, const CheckOptions& options,
                                   WorkPool& pool, TermCoefficientCache& cache,
                                   const PublishedRecord* published) {
  Findings findings;
  if (entry.fault) {
    addFault(entry, *entry.fault, findings);
    for (const EntryFault& fault : entry.laterFaults) addFault(entry, fault, findings);
    return findings.list;
  }
  const WaveFunction& wf = *entry.wf;
  if (entry.nsum != wf.nei) {
    findings.add(Severity::Error, "occupation", entry.headerLine,
                 "the occupations add up to " + std::to_string(entry.nsum) + ", not to nei " +
                     std::to_string(wf.nei));
  }
  checkRange(entry, findings);
  const bool lowN = checkTerms(entry, findings);
  checkSharedBasis(entry, findings);
  checkEvaluation(entry, lowN, options, pool, cache, published, findings);
  return findings.list;
}

}  // namespace stotab
