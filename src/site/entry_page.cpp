/*
 * Builds the modern HTML page of one entry by joining sections in a fixed order, from the summary
 * and the file links through the numeric tables to the check findings and the plots. Each section
 * function reads the evaluated entry and returns its own piece of HTML, empty where the section
 * does not apply; they share no state. The entry must carry its site context, which several
 * sections dereference without a test. The helpers for cells and rows take finished HTML, so plain
 * text is escaped before it reaches them.
 */
#include "site/entry_page.h"

#include <cmath>
#include <vector>

#include "model/angular_letters.h"
#include "model/labels.h"
#include "site/index_page.h"
#include "reports/reports.h"
#include "site/entry_labels.h"
#include "site/html.h"

namespace stotab {

namespace {

// Orbitals of one l that share their terms' nl codes and exponents: one
// expansion table with a coefficient column per orbital.
struct BasisGroup {
  std::int32_t l = 0;
  std::vector<int> orbitals;  // from 0, ascending
};

// Exponents are compared exactly and term by term, because a shared table prints one exponent
// column for all its orbitals. The same terms in another order therefore count as a different
// basis.
bool sameBasis(const WfTable& a, const WfTable& b) {
  if (termCount(a) != termCount(b)) return false;
  for (int j = 0; j < termCount(a); ++j) {
    if (a.terms[j].nl != b.terms[j].nl || a.terms[j].alpha != b.terms[j].alpha) return false;
  }
  return true;
}

// For each l, the first orbital not yet placed opens a group and collects the later ones on its
// basis, so every orbital lands in exactly one group. With 1s, 2s, 2p and 3s, where only 1s and 3s
// share their terms, the groups are {1s, 3s}, {2s}, {2p}.
std::vector<BasisGroup> basisGroups(const WaveFunction& wf) {
  std::vector<BasisGroup> groups;
  std::vector<bool> placed(static_cast<std::size_t>(orbitalCount(wf)), false);
  for (std::int32_t l = 0; l <= 9; ++l) {
    for (int i = 0; i < orbitalCount(wf); ++i) {
      if (placed[i] || angularOf(wf.tables[i].nl) != l) continue;
      BasisGroup group{l, {i}};
      placed[i] = true;
      // Looking only past i is enough: an earlier orbital of this l has already been placed, in
      // its own group or another's.
      for (int k = i + 1; k < orbitalCount(wf); ++k) {
        if (!placed[k] && angularOf(wf.tables[k].nl) == l &&
            sameBasis(wf.tables[i], wf.tables[k])) {
          group.orbitals.push_back(k);
          placed[k] = true;
        }
      }
      groups.push_back(std::move(group));
    }
  }
  // Orbitals whose l has no letter range (l above 9, negative) last, alone.
  for (int i = 0; i < orbitalCount(wf); ++i) {
    if (!placed[i]) groups.push_back({angularOf(wf.tables[i].nl), {i}});
  }
  return groups;
}

// The result is HTML already; escaping it again would show the entities as text.
std::string label(const WaveFunction& wf, int orbital) {
  return escapeHtml(orbitalLabel(wf.tables[orbital].nl));
}

// The content goes in unescaped, since callers pass tags and entities such as "&lt;r&gt;".
std::string headCell(std::string_view content) {
  return "<th scope=\"col\">" + std::string(content) + "</th>";
}

std::string numberCell(const std::string& text) { return "<td class=\"number\">" + text + "</td>"; }

std::string scrolling(const std::string& table) {
  return "<div class=\"table-scroll\">\n" + table + "</div>\n";
}

std::string chargeWords(const WaveFunction& wf) {
  const std::string charge = chargeText(wf.Z, wf.nei);
  // The sign that chargeText puts first decides the word, and zero has none: Z = 26 with 24
  // electrons gives "+2" and so "cation, charge +2".
  if (charge == "0") return "neutral atom";
  return (charge[0] == '-' ? "anion, charge " : "cation, charge ") + charge;
}

std::string summaryHtml(const EvaluatedEntry& entry) {
  const WaveFunction& wf = entry.wf;
  const SiteEntryContext& site = *entry.site;
  std::string html = "<dl class=\"summary\">\n";
  // The value is inserted as HTML, because some items hold superscripts; callers escape their
  // plain text themselves.
  const auto item = [&](std::string_view term, const std::string& value) {
    html += "<dt>" + std::string(term) + "</dt><dd>" + value + "</dd>\n";
  };
  item("Element", escapeHtml(elementLabel(wf.Z)) + ", Z = " + std::to_string(wf.Z));
  item("Electrons", std::to_string(wf.nei) + " (" + chargeWords(wf) + ")");
  item("Configuration", configurationHtml(wf));
  item("Term", termHtml(wf.Nspin, wf.Ltot) + " (N<sub>spin</sub> = " + std::to_string(wf.Nspin) +
                   ", L<sub>tot</sub> = " + std::to_string(wf.Ltot) + ")");
  item("Data-set key", std::to_string(wf.key));
  item("Library", escapeHtml(entry.library) + ", entry " + std::to_string(entry.number) +
                      " (line " + std::to_string(entry.headerLine) + "): " +
                      escapeHtml(site.libraryTitle));
  return html + "</dl>\n";
}

std::string filesHtml(const EvaluatedEntry& entry) {
  const SiteEntryContext& site = *entry.site;
  const std::string name(site.name);
  std::string html = "<ul class=\"files\">\n";
  for (const EntryOutput& output : entryOutputs()) {
    // The page does not link to itself, and the plots have their own section. Asking wanted()
    // keeps out a link to a JSON file that the settings have turned off.
    if (output.kind == EntryOutputKind::kModernPage || output.kind == EntryOutputKind::kPlot ||
        !output.wanted(site))
      continue;
    html += "<li>" + htmlLink(name + std::string(output.suffix), output.linkText) + "</li>\n";
  }
  // Entry pages lie one folder below the index pages, hence the "../" here and in the page frame.
  const std::string_view index = siteIndexPageOf(entry.wf);
  html += "<li>" + htmlLink("../" + std::string(index),
                            "Index: " + std::string(sitePageOf(index).navigation)) +
          "</li>\n";
  return html + "</ul>\n";
}

// The report's value and the term's where the term has one; a row is marked
// where they differ by more than one part in a million.
std::string energiesHtml(const EvaluatedEntry& entry) {
  std::string html = "<h2 id=\"energies\">Energies</h2>\n";
  // Only the heading and this sentence remain for such an entry; the evaluation's energies are not
  // read.
  if (entry.wf.key == kRelativisticKey) {
    return html + "<p>The relativistic functions (key 3) have no reported energies.</p>\n";
  }
  const EnergySummary& energy = entry.results.energy;
  const TermEnergies* term = entry.site->term;
  // The term may be null, or present without a total. Only a total brings in the two extra
  // columns, and this flag is also what lets of() dereference the pointer.
  const bool termGiven = term != nullptr && term->total.has_value();
  if (termGiven) {
    html += "<p>The energies of the entry's own term " +
            termHtml(entry.wf.Nspin, entry.wf.Ltot) +
            " from its exact energy expression, beside those of the report, whose expression "
            "may stand for another state; rows where the two differ by more than one part in a "
            "million are marked &ne;. Hartree.</p>\n";
  } else {
    html += "<p>The energies of the report (hartree). The term has no energy of its own";
    if (term != nullptr && !term->reason.empty()) html += ": " + escapeHtml(term->reason);
    html += ".</p>\n";
  }
  std::string table = "<table>\n<thead><tr>" + headCell("Quantity");
  if (termGiven) table += headCell("Term " + termHtml(entry.wf.Nspin, entry.wf.Ltot));
  table += headCell("Report");
  if (termGiven) table += headCell("Differs");
  table += "</tr></thead>\n<tbody>\n";
  // Writes as many cells as the head has columns: four with a term's energies, two without. Both
  // depend on termGiven and must change together.
  const auto row = [&](std::string_view name, const std::optional<double>& ofTerm, double report) {
    table += "<tr><td>" + std::string(name) + "</td>";
    if (termGiven) table += numberCell(ofTerm ? fixedText(*ofTerm, 8) : "&ndash;");
    table += numberCell(fixedText(report, 8));
    if (termGiven) {
      // The limit is relative to the term's value: at -100 it is 0.0001, so a report of -100.00005
      // stays unmarked and -100.001 is marked. A quantity the term lacks shows a dash and no mark,
      // and a NaN on either side compares false and is not marked either.
      const bool differs =
          ofTerm && std::fabs(report - *ofTerm) > 1e-6 * std::fabs(*ofTerm);
      table += differs ? "<td class=\"differs\">&ne;</td>" : "<td></td>";
    }
    table += "</tr>\n";
  };
  // Taking a pointer to member lets the rows below name a field even when the term is null, since
  // it is applied only after the check.
  const auto of = [&](const std::optional<double> TermEnergies::*field) {
    return termGiven ? term->*field : std::nullopt;
  };
  row("Total energy E", of(&TermEnergies::total), energy.totalEnergy);
  row("Kinetic energy T", of(&TermEnergies::kinetic), energy.kineticEnergy);
  row("Potential energy V", of(&TermEnergies::potential), energy.potentialEnergy);
  row("Virial ratio V/T", of(&TermEnergies::virial), energy.virialRatio);
  table += "</tbody>\n</table>\n";
  html += scrolling(table);
  // Does not depend on termGiven: a term without a total of its own can still have a finite
  // average.
  if (term != nullptr && std::isfinite(term->average)) {
    html += "<p>Configuration-average energy: " + fixedText(term->average, 8) + " hartree.</p>\n";
  }
  return html;
}

std::string orbitalsHtml(const EvaluatedEntry& entry) {
  const WaveFunction& wf = entry.wf;
  std::string html =
      "<h2 id=\"orbitals\">Orbitals</h2>\n<p>Occupations, orbital energies (hartree) and the "
      "report's radial moments (bohr).</p>\n";
  // Used for both the head and the rows; if the two disagreed, the values would stand under the
  // wrong headings.
  const bool energies = wf.key != kRelativisticKey;
  std::string table = "<table>\n<thead><tr>" + headCell("Orbital") + headCell("Occupation");
  if (energies) table += headCell("Energy");
  table += headCell("Norm") + headCell("&lt;r&gt;") + headCell("&lt;r<sup>2</sup>&gt;") +
           headCell("&lt;1/r&gt;") + headCell("&lt;1/r<sup>2</sup>&gt;") +
           "</tr></thead>\n<tbody>\n";
  for (int i = 0; i < orbitalCount(wf); ++i) {
    // The moments are indexed like wf.tables, so i must stay the orbital's position in the wave
    // function.
    const RadialMoments& m = entry.results.moments[i];
    table += "<tr><th scope=\"row\">" + label(wf, i) + "</th>" +
             numberCell(std::to_string(wf.tables[i].occupation));
    if (energies) table += numberCell(fixedText(wf.tables[i].energy, 7));
    table += numberCell(fixedText(m.norm, 8)) + numberCell(fixedText(m.meanR, 8)) +
             numberCell(fixedText(m.meanR2, 8)) + numberCell(fixedText(m.meanInvR, 8)) +
             numberCell(fixedText(m.meanInvR2, 8)) + "</tr>\n";
  }
  table += "</tbody>\n</table>\n";
  return html + scrolling(table);
}

std::string expansionsHtml(const EvaluatedEntry& entry) {
  const WaveFunction& wf = entry.wf;
  std::string html =
      "<h2 id=\"expansions\">Expansions</h2>\n<p>Each orbital is a sum of Slater-type terms "
      "C<sub>j</sub> N<sub>j</sub> r<sup>n<sub>j</sub>&minus;1</sup> "
      "e<sup>&minus;&alpha;<sub>j</sub>r</sup>, with the exponents &alpha;<sub>j</sub> in "
      "1/bohr and the coefficients C<sub>j</sub> as the library gives them. Orbitals of one l "
      "on the same terms share a table.</p>\n";
  for (const BasisGroup& group : basisGroups(wf)) {
    std::string names;
    for (int i : group.orbitals) names += (names.empty() ? "" : ", ") + label(wf, i);
    // The first orbital stands for the whole group in the nl and exponent columns. sameBasis has
    // made sure that the others have as many terms, which keeps terms[j] within range for each of
    // them below.
    const WfTable& first = wf.tables[group.orbitals.front()];
    std::string table = "<table>\n<caption>" + names + "</caption>\n<thead><tr>" + headCell("j") +
                        headCell("n<sub>j</sub>l") + headCell("&alpha;<sub>j</sub>");
    for (int i : group.orbitals) table += headCell("C<sub>j</sub> " + label(wf, i));
    table += "</tr></thead>\n<tbody>\n";
    for (int j = 0; j < termCount(first); ++j) {
      table += "<tr>" + numberCell(std::to_string(j + 1)) + "<td>" +
               escapeHtml(orbitalLabel(first.terms[j].nl)) + "</td>" +
               numberCell(shortestText(first.terms[j].alpha));
      // One column per orbital, in the order of the head's cells. The coefficients, like the
      // exponents, are not cut to a fixed number of decimals, because the text above promises them
      // as the library gives them.
      for (int i : group.orbitals) table += numberCell(shortestText(wf.tables[i].terms[j].C));
      table += "</tr>\n";
    }
    table += "</tbody>\n</table>\n";
    html += scrolling(table);
  }
  return html;
}

std::string expectationsHtml(const EvaluatedEntry& entry) {
  // The values are taken from the plot data, so the section depends on that pointer and not on the
  // setting that turns the plots on or off.
  if (entry.site->plotData == nullptr) return {};
  const Properties* properties = &entry.site->plotData->main;
  std::string html =
      "<h2 id=\"expectations\">Expectation values</h2>\n<p>Of the whole atom or ion, summed over "
      "the electrons: &lt;r<sup>k</sup>&gt; in bohr<sup>k</sup>, &lt;p<sup>k</sup>&gt; in "
      "atomic units.</p>\n";
  std::string table = "<table>\n<thead><tr>" + headCell("k") + headCell("&lt;r<sup>k</sup>&gt;") +
                      headCell("&lt;p<sup>k</sup>&gt;") + "</tr></thead>\n<tbody>\n";
  // The powers of r set the rows. A k outside the range for p gets an empty cell, which keeps
  // three cells in the row and avoids asking meanPPower for a power beyond its limits.
  for (int k = kMinRPower; k <= kMaxRPower; ++k) {
    table += "<tr>" + numberCell(std::to_string(k)) +
             numberCell(fixedText(meanRPower(properties->meanRPower, k), 8)) +
             numberCell(k >= kMinPPower && k <= kMaxPPower
                            ? fixedText(meanPPower(properties->meanPPower, k), 8)
                            : "") +
             "</tr>\n";
  }
  table += "</tbody>\n</table>\n";
  html += scrolling(table);
  html += "<p>Density at the nucleus &rho;(0) = " + fixedText(properties->densityAtNucleus, 6) +
          " bohr<sup>&minus;3</sup>; cusp ratio &minus;&rho;&prime;(0)/(2Z&rho;(0)) = " +
          fixedText(properties->cuspRatio, 6) + ".</p>\n";
  return html;
}

std::string testsHtml(const EvaluatedEntry& entry) {
  const WaveFunction& wf = entry.wf;
  std::string html =
      "<h2 id=\"tests\">Normalisation and orthogonality</h2>\n<p>1 &minus; the norm of each "
      "orbital, and the overlap of every two orbitals of equal l.</p>\n";
  std::string table = "<table>\n<thead><tr>" + headCell("Integral") + headCell("Value") +
                      "</tr></thead>\n<tbody>\n";
  // Room to spare for a finite value: the longest form, such as "-1.23e-308", takes 10 characters
  // and the closing null.
  char text[32];
  const auto value = [&](double v) {
    // Infinities and NaN go through fixedText, as the values of the other tables do, so that they
    // are spelled alike across the page.
    if (!std::isfinite(v)) return fixedText(v, 0);
    std::snprintf(text, sizeof text, "%.2e", v);
    return std::string(text);
  };
  for (int i = 0; i < orbitalCount(wf); ++i) {
    // Shown as a deviation in scientific form, because a fixed form would hide small errors: a
    // norm of 0.99999998 gives 2.00e-08.
    table += "<tr><td>1 &minus; &lt;" + label(wf, i) + "|" + label(wf, i) + "&gt;</td>" +
             numberCell(value(1.0 - entry.results.moments[i].norm)) + "</tr>\n";
  }
  for (int i = 0; i < orbitalCount(wf); ++i) {
    // Staying below i visits each pair once and leaves out an orbital with itself, whose norm is
    // covered above. For 1s, 2s, 2p and 3s the rows are 1s with 2s, 1s with 3s and 2s with 3s.
    for (int k = 0; k < i; ++k) {
      if (angularOf(wf.tables[k].nl) != angularOf(wf.tables[i].nl)) continue;
      // The lower index comes first, in the label as in the overlap matrix.
      table += "<tr><td>&lt;" + label(wf, k) + "|" + label(wf, i) + "&gt;</td>" +
               numberCell(value(entry.results.overlap[k][i])) + "</tr>\n";
    }
  }
  table += "</tbody>\n</table>\n";
  return html + scrolling(table);
}

std::string findingsHtml(const EvaluatedEntry& entry) {
  std::string html = "<h2 id=\"findings\">Checks</h2>\n";
  const auto& findings = entry.site->findings;
  // An empty list is stated in words, so the caller must pass the findings of a check that has
  // run; an entry left unchecked would be reported here as having none.
  if (findings.empty()) {
    return html + "<p>The library checks (<code>stotab check</code>) find nothing in this "
                  "entry.</p>\n";
  }
  html += "<p>What the library checks (<code>stotab check</code>) find in this entry:</p>\n<ul>\n";
  for (const Finding& finding : findings) {
    html += "<li><strong>" + std::string(severityText(finding.severity)) + "</strong> (" +
            escapeHtml(finding.code) + ", line " + std::to_string(finding.line) +
            "): " + escapeHtml(finding.message) + "</li>\n";
  }
  return html + "</ul>\n";
}

std::string plotsHtml(const EvaluatedEntry& entry) {
  const SiteEntryContext& site = *entry.site;
  // The same setting decides in EntryOutput::wanted whether the plot files are written, so no
  // figure refers to a file that the settings left out.
  if (!site.plots) return {};
  std::string html = "<h2 id=\"plots\">Plots</h2>\n";
  for (const EntryOutput& output : entryOutputs()) {
    if (output.kind != EntryOutputKind::kPlot) continue;
    // A bare file name works as the address because the plots stand beside the page in one folder.
    const std::string file = std::string(site.name) + std::string(output.suffix);
    html += "<figure>\n<a href=\"" + escapeHtml(file) + "\"><img src=\"" + escapeHtml(file) +
            "\" alt=\"" + escapeHtml(output.caption) + "\"></a>\n<figcaption>" +
            escapeHtml(output.caption) + "</figcaption>\n</figure>\n";
  }
  return html;
}

// The class names must match those written by the functions above. The table-scroll and number
// classes have no rule here, so this style alone does not lay out the tables.
constexpr std::string_view kEntryStyle = R"(dl.summary { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: 0.125rem 1rem; }
dl.summary dt { font-weight: bold; }
dl.summary dd { margin: 0; overflow-wrap: anywhere; }
ul.files { display: flex; flex-wrap: wrap; gap: 0.25rem 1.25rem; list-style: none; padding: 0; }
figure { margin: 1rem 0; }
figure img { display: block; width: 100%; max-width: 40rem; height: auto; }
figcaption { font-size: 0.9375rem; }
.differs { color: #8a3b00; font-weight: bold; }
)";

}  // namespace

std::string entryPageHtml(const EvaluatedEntry& entry) {
  const WaveFunction& wf = entry.wf;
  const std::string ion = ionLabel(wf);
  // The title takes the plain term symbol, since a title element does not render markup, while the
  // heading below uses termHtml. Iron with Nspin 5, Ltot 2 and key 1 begins "Fe (5D, key 1)".
  const std::string title = ion + " (" + termSymbol(wf.Nspin, wf.Ltot) + ", key " +
                            std::to_string(wf.key) + "): analytic Hartree-Fock wave function";
  // Filled in before pageStart and passed unchanged to pageEnd, so that both ends of the page work
  // from the same values.
  PageFrame frame;
  frame.title = title;
  frame.up = "../";
  frame.extraStyle = kEntryStyle;
  frame.placeholderCitations = entry.site->placeholderCitations;
  std::string html = pageStart(frame);
  html += "<h1>" + escapeHtml(ion) + " " + termHtml(wf.Nspin, wf.Ltot) + ", key " +
          std::to_string(wf.key) + "</h1>\n";
  html += summaryHtml(entry);
  html += filesHtml(entry);
  html += energiesHtml(entry);
  html += orbitalsHtml(entry);
  html += expansionsHtml(entry);
  html += expectationsHtml(entry);
  html += testsHtml(entry);
  html += findingsHtml(entry);
  html += plotsHtml(entry);
  html += pageEnd(frame);
  return html;
}

}  // namespace stotab
