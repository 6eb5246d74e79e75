/*
 * Walks through the quantities of one output and collects a phrase for each that is not finite.
 * Single values go through Notes::scalar and whole columns through Notes::grid, which sums up a
 * column instead of naming each point. The order of the calls is the order of the phrases. The
 * grid columns come from gridSections and their names from columnHeading, so the phrases use the
 * same names as the headings.
 */
#include "props_output/non_finite.h"

#include <cmath>
#include <limits>
#include <span>

#include "model/orbital_pairs.h"
#include "props_output/grid_sections.h"
#include "props_output/number_text.h"

namespace stotab {

namespace {

class Notes {
 public:
  void scalar(const std::string& name, double value) {
    if (!std::isfinite(value)) notes_.push_back(name + " is " + numberText(value));
  }

  // One pass per kind, so a column with several kinds gets a phrase for each. Values 1, inf, nan,
  // inf at r = 0, 1, 2, 3 give "nan at 1 of 4 points (the first at r = 2)", then "inf at 2 of 4
  // points (the first at r = 1)". `points` must be at least as long as `values`.
  void grid(const std::string& name, std::string_view variable, std::span<const double> points,
            std::span<const double> values) {
    for (const double kind :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
      std::size_t count = 0, first = 0;
      for (std::size_t i = 0; i < values.size(); ++i) {
        // NaN compares unequal even to itself, so it needs isnan; the infinities can be compared
        // directly.
        const bool same = std::isnan(kind) ? std::isnan(values[i]) : values[i] == kind;
        // The count rises only on a match, and `first` is set only while it was still 0.
        if (same && count++ == 0) first = i;
      }
      if (count == 0) continue;
      notes_.push_back(name + " is " + numberText(kind) + " at " + std::to_string(count) + " of " +
                       std::to_string(values.size()) + " points (the first at " +
                       std::string(variable) + " = " + numberText(points[first]) + ")");
    }
  }

  // Moves the phrases out, so this must be the last call on the object.
  std::vector<std::string> take() { return std::move(notes_); }

 private:
  std::vector<std::string> notes_;
};

std::string of(const std::string& name, const WaveFunction& wf, int orbital) {
  return name + " of " + orbitalColumnLabel(wf, orbital);
}

}  // namespace

std::vector<std::string> nonFiniteValues(const PropsEntry& entry, const PropsContent& content,
                                         bool basisAndReport) {
  // The wave function and the properties are needed in every case; the evaluation alone may be
  // null, and its quantities are then passed over.
  const WaveFunction& wf = *entry.wf;
  const Properties& properties = *entry.properties;
  Notes notes;
  if (basisAndReport) {
    for (int i = 0; i < orbitalCount(wf); ++i) {
      const WfTable& table = wf.tables[i];
      notes.scalar(of("energy", wf, i), table.energy);
      for (int t = 0; t < termCount(table); ++t) {
        // Terms are numbered from 1 in the text: t = 0 of 2s reads "C of term 1 of 2s".
        const std::string term = "term " + std::to_string(t + 1);
        notes.scalar(of("C of " + term, wf, i), table.terms[t].C);
        notes.scalar(of("alpha of " + term, wf, i), table.terms[t].alpha);
      }
    }
    if (entry.evaluation != nullptr) {
      const Evaluation& results = *entry.evaluation;
      for (int i = 0; i < orbitalCount(wf); ++i) {
        const RadialMoments& m = results.moments[i];
        notes.scalar(of("norm", wf, i), m.norm);
        notes.scalar(of("<1/r^2>", wf, i), m.meanInvR2);
        notes.scalar(of("<1/r>", wf, i), m.meanInvR);
        notes.scalar(of("<r>", wf, i), m.meanR);
        notes.scalar(of("<r^2>", wf, i), m.meanR2);
        notes.scalar(of("kinetic energy", wf, i), m.kinetic);
        notes.scalar(of("nuclear attraction", wf, i), m.nuclearAttraction);
      }
      const EnergySummary& e = results.energy;
      notes.scalar("total energy", e.totalEnergy);
      notes.scalar("kinetic energy", e.kineticEnergy);
      notes.scalar("potential energy", e.potentialEnergy);
      notes.scalar("virial ratio", e.virialRatio);
      // The callback's k and i serve both as the labels and as the indices into the overlap
      // matrix, so their order must stay the same in both.
      forEachEqualLPair(wf, [&](int k, int i) {
        notes.scalar(
            "overlap of " + orbitalColumnLabel(wf, k) + " and " + orbitalColumnLabel(wf, i),
            results.overlap[k][i]);
      });
    }
  }
  if (content.has(PropsSection::kMoments)) {
    // Shared by the orbitals and the total, which differ only in the suffix: "<r^2> of 2s" against
    // "<r^2> in total". Both ends of the power ranges are included.
    const auto moments = [&](const std::string& suffix, const RExpectations& r,
                             const PExpectations& p, double rho0) {
      for (int k = kMinRPower; k <= kMaxRPower; ++k)
        notes.scalar("<r^" + std::to_string(k) + ">" + suffix, meanRPower(r, k));
      for (int k = kMinPPower; k <= kMaxPPower; ++k)
        notes.scalar("<p^" + std::to_string(k) + ">" + suffix, meanPPower(p, k));
      notes.scalar("rho(0)" + suffix, rho0);
    };
    for (std::size_t i = 0; i < properties.orbitals.size(); ++i) {
      const OrbitalProperties& o = properties.orbitals[i];
      const std::string suffix = " of " + orbitalColumnLabel(wf, static_cast<int>(i));
      moments(suffix, o.meanRPower, o.meanPPower, o.densityAtNucleus);
      // An orbital without a cusp ratio is not reported; only a ratio that is present and not
      // finite is.
      if (o.cuspRatio) notes.scalar("cusp ratio" + suffix, *o.cuspRatio);
    }
    moments(" in total", properties.meanRPower, properties.meanPPower, properties.densityAtNucleus);
    notes.scalar("cusp ratio in total", properties.cuspRatio);
  }
  for (const GridSection& section : gridSections(properties, content, entry.grids)) {
    for (const GridColumn& column : section.columns) {
      notes.grid(columnHeading(wf, column), section.variable, section.points, column.values);
    }
  }
  return notes.take();
}

}  // namespace stotab
