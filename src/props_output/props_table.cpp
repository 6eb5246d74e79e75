/*
 * Renders one entry as plain text: propsTable starts with the title line and appends a titled
 * block for each part the content asks for. The block builders gather their cells as rows of
 * strings, headings first, and leave the layout to alignedTable. They share no state and read
 * everything through the entry's pointers. wf and properties are dereferenced without a test,
 * while a null evaluation or term has its own fallback.
 */
#include "props_output/props_table.h"

#include <array>

#include "model/labels.h"
#include "model/orbital_pairs.h"
#include "props_output/aligned_table.h"
#include "props_output/grid_sections.h"
#include "props_output/number_text.h"
#include "props_output/units.h"

namespace stotab {

namespace {

// The first textColumns columns are left-aligned and the rest right-aligned: alignsFor(2, 3) gives
// left, left, right. The second test in the loop keeps a textColumns larger than columns inside
// the vector.
std::vector<Align> alignsFor(std::size_t textColumns, std::size_t columns) {
  std::vector<Align> aligns(columns, Align::kRight);
  for (std::size_t c = 0; c < textColumns && c < columns; ++c) aligns[c] = Align::kLeft;
  return aligns;
}

// The leading newline sets the block off: the title line ends its own line, so the first section
// follows after a blank one.
std::string section(std::string_view title, const std::string& table) {
  return "\n" + std::string(title) + "\n" + table;
}

// nei, zz and key come from the entry's header, while the ion label and the configuration are
// worked out from the wave function.
std::string titleLine(const PropsEntry& entry) {
  const WaveFunction& wf = *entry.wf;
  std::string line = "entry " + std::to_string(entry.number) + " (line " +
                     std::to_string(entry.line) + "): " + ionLabel(wf) + "  nei " +
                     std::to_string(entry.header.nei) + "  zz " + realText(entry.header.zz);
  line += "  key " + std::to_string(entry.header.key) + "  " + configurationText(wf) + "\n";
  return line;
}

// Gives each term a row of its own and shows the orbital's four cells only on the first of them.
// An orbital with three terms takes three rows, numbered 1 to 3, the last two starting with
// blanks.
std::string basisTable(const PropsEntry& entry) {
  const WaveFunction& wf = *entry.wf;
  std::vector<TableRow> rows = {
      {"orbital", "occupation", "energy [hartree]", "core", "term", "nl", "C", "alpha [bohr^-1]"}};
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    // The core flag comes from the properties, not from the wave function, so properties->orbitals
    // must have an element for each orbital of wf, in the same order.
    TableRow head = {orbitalColumnLabel(wf, i), std::to_string(table.occupation),
                     numberText(table.energy),
                     entry.properties->orbitals[i].core ? "core" : "valence"};
    // The term loop adds nothing for an orbital without terms, so its four cells go in here as a
    // row of their own.
    if (termCount(table) == 0) rows.push_back(head);
    for (int t = 0; t < termCount(table); ++t) {
      // The four blanks stand in for head's four cells, so that the term's values stay under the
      // last four headings.
      TableRow row = t == 0 ? head : TableRow{"", "", "", ""};
      const StoTerm& term = table.terms[t];
      row.insert(row.end(), {std::to_string(t + 1), std::to_string(term.nl), numberText(term.C),
                             numberText(term.alpha)});
      rows.push_back(std::move(row));
    }
  }
  std::vector<Align> aligns = alignsFor(1, 8);
  // The core column holds words but comes after two number columns, so alignsFor cannot cover it
  // and it is set by hand.
  aligns[3] = Align::kLeft;
  return alignedTable(aligns, rows);
}

// Without an evaluation the section holds the problem's text in place of the tables. This test has
// to come before the dereference below.
std::string reportTable(const PropsEntry& entry) {
  if (entry.evaluation == nullptr) return "the evaluation stops: " + entry.evaluationProblem + "\n";
  const WaveFunction& wf = *entry.wf;
  const Evaluation& results = *entry.evaluation;
  std::vector<TableRow> rows = {{"orbital", "norm", "<r^-2> [bohr^-2]", "<r^-1> [bohr^-1]",
                                 "<r> [bohr]", "<r^2> [bohr^2]", "kinetic [hartree]",
                                 "nuclear [hartree]"}};
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const RadialMoments& m = results.moments[i];
    rows.push_back({orbitalColumnLabel(wf, i), numberText(m.norm), numberText(m.meanInvR2),
                    numberText(m.meanInvR), numberText(m.meanR), numberText(m.meanR2),
                    numberText(m.kinetic), numberText(m.nuclearAttraction)});
  }
  std::string text = alignedTable(alignsFor(1, 8), rows);
  const EnergySummary& e = results.energy;
  text += "\n" + alignedTable(alignsFor(1, 2),
                              {{"total energy [hartree]", numberText(e.totalEnergy)},
                               {"kinetic energy [hartree]", numberText(e.kineticEnergy)},
                               {"potential energy [hartree]", numberText(e.potentialEnergy)},
                               {"virial ratio", numberText(e.virialRatio)}});
  // The blank second heading stands over the second orbital of each pair.
  std::vector<TableRow> overlaps = {{"overlap", "", "value"}};
  forEachEqualLPair(wf, [&](int k, int i) {
    overlaps.push_back(
        {orbitalColumnLabel(wf, k), orbitalColumnLabel(wf, i), numberText(results.overlap[k][i])});
  });
  // The heading row is already in, so a size of 1 means that no pair was found and the table is
  // left out.
  if (overlaps.size() > 1) text += "\n" + alignedTable(alignsFor(2, 3), overlaps);
  return text;
}

// The entry's own LS term: its energies (or why there are none), the
// configuration average and the energy expression.
std::string termTable(const PropsEntry& entry) {
  const WaveFunction& wf = *entry.wf;
  // Declared outside the condition because t may refer to it until the function ends. The term is
  // worked out here only when the entry does not bring one.
  TermEnergies computed;
  if (entry.term == nullptr) computed = computeTermEnergies(wf);
  const TermEnergies& t = entry.term != nullptr ? *entry.term : computed;
  const auto optional = [](const std::optional<double>& value) {
    return value ? numberText(*value) : std::string("-");
  };
  std::vector<TableRow> rows = {{"term", t.symbol.empty() ? std::string("-") : t.symbol},
                                {"occurrences", std::to_string(t.occurrences)},
                                {"total energy [hartree]", optional(t.total)},
                                {"kinetic energy [hartree]", optional(t.kinetic)},
                                {"potential energy [hartree]", optional(t.potential)},
                                {"virial ratio", optional(t.virial)},
                                {"average energy [hartree]", numberText(t.average)}};
  if (!t.reason.empty()) rows.push_back({"no energies", t.reason});
  std::string text = alignedTable(alignsFor(1, 2), rows);
  if (t.coefficients.empty()) return text;
  std::vector<TableRow> expression = {{"kind", "k", "orbitals", "", "fraction", "value"}};
  // a and b count orbitals from 1 and orbitalColumnLabel counts from 0, so a = 1 is passed on as
  // 0.
  for (const TermCoefficient& c : t.coefficients) {
    expression.push_back({std::string(1, c.kind), std::to_string(c.k),
                          orbitalColumnLabel(wf, c.a - 1), orbitalColumnLabel(wf, c.b - 1),
                          c.fraction, numberText(c.value)});
  }
  // Kind and the two orbitals are texts, but k between them is a number, so it is set back to the
  // right.
  std::vector<Align> aligns = alignsFor(4, 6);
  aligns[1] = Align::kRight;
  return text + "\n" + alignedTable(aligns, expression);
}

// One row per quantity, one column per orbital and the total.
std::string momentsTable(const PropsEntry& entry) {
  const WaveFunction& wf = *entry.wf;
  const Properties& properties = *entry.properties;
  const std::size_t count = properties.orbitals.size();
  TableRow headings = {"quantity"};
  for (std::size_t i = 0; i < count; ++i)
    headings.push_back(orbitalColumnLabel(wf, static_cast<int>(i)));
  headings.push_back("total");
  std::vector<TableRow> rows = {headings};
  // orbitalValue is called in the order of properties.orbitals, the order of the headings too, so
  // each value falls under its orbital and the total comes last.
  const auto row = [&](std::string name, auto orbitalValue, const std::string& total) {
    TableRow cells = {std::move(name)};
    for (const OrbitalProperties& o : properties.orbitals) cells.push_back(orbitalValue(o));
    cells.push_back(total);
    rows.push_back(std::move(cells));
  };
  for (int k = kMinRPower; k <= kMaxRPower; ++k) {
    row(
        "<r^" + std::to_string(k) + "> [" + std::string(units::bohrPower(k)) + "]",
        [&](const OrbitalProperties& o) { return numberText(meanRPower(o.meanRPower, k)); },
        numberText(meanRPower(properties.meanRPower, k)));
  }
  // Momentum is in 1/bohr, so the unit takes the opposite power: <p^2> gets bohrPower(-2),
  // "bohr^-2", and <p^-1> gets "bohr".
  for (int k = kMinPPower; k <= kMaxPPower; ++k) {
    row(
        "<p^" + std::to_string(k) + "> [" + std::string(units::bohrPower(-k)) + "]",
        [&](const OrbitalProperties& o) { return numberText(meanPPower(o.meanPPower, k)); },
        numberText(meanPPower(properties.meanPPower, k)));
  }
  row(
      "rho(0) [bohr^-3]", [](const OrbitalProperties& o) { return numberText(o.densityAtNucleus); },
      numberText(properties.densityAtNucleus));
  row(
      "cusp ratio",
      [](const OrbitalProperties& o) {
        // An orbital may have no cusp ratio and then shows "-"; the total is a plain number.
        return o.cuspRatio ? numberText(*o.cuspRatio) : std::string("-");
      },
      numberText(properties.cuspRatio));
  return alignedTable(alignsFor(1, headings.size()), rows);
}

// Writes one row per grid point. The columns are indexed by the point's number without a check, so
// each must hold at least as many values as there are points.
std::string gridTable(const PropsEntry& entry, const GridSection& grid) {
  TableRow headings = {std::string(grid.variable) + " [" + std::string(grid.unit) + "]"};
  for (const GridColumn& column : grid.columns)
    headings.push_back(columnHeading(*entry.wf, column) + " [" + std::string(column.unit) + "]");
  std::vector<TableRow> rows = {headings};
  for (std::size_t i = 0; i < grid.points.size(); ++i) {
    TableRow row = {numberText(grid.points[i])};
    for (const GridColumn& column : grid.columns) row.push_back(numberText(column.values[i]));
    rows.push_back(std::move(row));
  }
  return alignedTable(std::vector<Align>(headings.size(), Align::kRight), rows);
}

}  // namespace

// The order of the sections is fixed by the tests below, not by the content.
std::string propsTable(const PropsEntry& entry, const PropsContent& content) {
  std::string text = titleLine(entry);
  if (content.has(PropsSection::kBasis)) text += section("basis", basisTable(entry));
  if (content.has(PropsSection::kReport)) {
    text += section("report", reportTable(entry));
    // The term has no switch of its own but goes with the report. It does not use the evaluation,
    // so it is printed even when the report says that the evaluation stops.
    text += section("term", termTable(entry));
  }
  if (content.has(PropsSection::kMoments)) text += section("moments", momentsTable(entry));
  // properties is dereferenced here even if no grid is asked for, so it must be set whatever the
  // content.
  for (const GridSection& grid : gridSections(*entry.properties, content, entry.grids)) {
    // The section's enum value is the index into kPropsSectionNames, so the names must stay in the
    // order of the enum.
    text +=
        section(kPropsSectionNames[static_cast<std::size_t>(grid.section)], gridTable(entry, grid));
  }
  return text;
}

}  // namespace stotab
