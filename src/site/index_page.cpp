/*
 * Renders an index page from rows that hold one entry each. siteIndexPageOf picks the page an
 * entry belongs on and indexRowOf copies its header, shells and energies into a row; the caller
 * groups the rows by page and fills in what indexRowOf leaves at its defaults. indexPageHtml then
 * sorts the rows and joins title lines, citations and table between pageStart and pageEnd. The
 * cell helpers return finished HTML, so text from libraries and settings is escaped where it
 * enters a fragment and not again later.
 */
#include "site/index_page.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "model/labels.h"
#include "reports/reports.h"
#include "site/entry_labels.h"
#include "site/entry_outputs.h"
#include "site/html.h"

namespace stotab {

namespace {

std::string configurationCell(const IndexRow& row) {
  std::string text;
  for (const IndexRow::Shell& shell : row.shells) {
    if (!text.empty()) text += ' ';
    text += shellHtml(shell.n, shell.l, shell.occupation);
  }
  return text;
}

// The term's energy, and the report's beside it only where they differ,
// marked; the report's alone (marked) where the term has none.
std::string energyCell(const IndexRow& row) {
  if (row.termEnergy) {
    std::string text = fixedText(*row.termEnergy, 8);
    // True only when both energies are present, which is what allows totalEnergy to be
    // dereferenced without another test.
    if (reportDiffers(row)) {
      text += "<br><span class=\"differs\">report: " + fixedText(*row.totalEnergy, 8) +
              " &ne;</span>";
    }
    return text;
  }
  if (row.totalEnergy) {
    return fixedText(*row.totalEnergy, 8) + "<br><span class=\"differs\">report; no term energy</span>";
  }
  return "&ndash;";
}

std::string valueCell(const std::optional<double>& value) {
  return value ? fixedText(*value, 8) : "&ndash;";
}

// The entry's other files; its plots are on its page.
std::string filesCell(const IndexRow& row, std::string_view folder) {
  // Only the two flags that the row carries are set; the other members of the context keep their
  // defaults when each output is asked whether it is wanted.
  SiteEntryContext wanted;
  wanted.json = row.json;
  wanted.plots = row.plots;
  const std::string base = std::string(folder) + "/" + row.name;
  std::string text;
  for (const EntryOutput& output : entryOutputs()) {
    // The modern page is left out because the row's label already links to it, and the separate
    // plot files because one link to the page's plots section stands for them all.
    if (output.kind == EntryOutputKind::kModernPage || output.kind == EntryOutputKind::kPlot ||
        !output.wanted(wanted))
      continue;
    if (!text.empty()) text += ' ';
    // `base` is still plain text here: htmlLink escapes the whole address, so escaping folder or
    // name beforehand would do it twice.
    text += htmlLink(base + std::string(output.suffix), output.linkText);
  }
  if (row.plots) text += ' ' + htmlLink(base + ".html#plots", "plots");
  return text;
}

std::string rowHtml(const IndexRow& row, std::string_view folder) {
  std::string html = "<tr>";
  // `content` is inserted as markup, so callers escape it first. The label is repeated in
  // data-label because the narrow layout hides the table head and prints this attribute before the
  // value instead.
  const auto cell = [&](std::string_view label, bool number, const std::string& content) {
    html += "<td data-label=\"" + std::string(label) + "\"";
    if (number) html += " class=\"number\"";
    html += ">" + content + "</td>";
  };
  html += "<th scope=\"row\"><a href=\"" + escapeHtml(folder) + "/" + escapeHtml(row.name) +
          ".html\">" + escapeHtml(row.label) + "</a></th>";
  // The cells follow the column order of kTableHead; a column added, removed or moved here needs
  // the same change there.
  cell("Z", true, std::to_string(row.Z));
  cell("Electrons", true, std::to_string(row.nei));
  cell("Charge", true, chargeText(row.Z, row.nei));
  cell("Configuration", false, configurationCell(row));
  cell("Term", false, termHtml(row.Nspin, row.Ltot));
  cell("Key", true, std::to_string(row.key));
  // Shows the file name alone, without the directories of the path the library was given by.
  cell("Library", false, escapeHtml(std::filesystem::path(row.library).filename().string()));
  cell("Term energy (hartree)", true, energyCell(row));
  cell("Virial ratio", true, valueCell(row.virialRatio));
  cell("Files", false, filesCell(row, folder));
  return html + "</tr>\n";
}

std::string citationsHtml(const std::vector<IndexRow>& rows, const CitationSettings& citations) {
  // One citation per family: every database key shares the credit.
  std::set<std::int32_t> families;
  // Keys from kFirstDatabaseKey up collapse to that one value, while smaller keys stay as they
  // are. The set removes duplicates and puts the citations in ascending key order, whatever the
  // order of the rows.
  for (const IndexRow& row : rows) families.insert(std::min(row.key, kFirstDatabaseKey));
  std::string items;
  for (std::int32_t key : families) {
    // A key without a citation yields an empty string and no list item; if no item remains, the
    // list element is dropped too.
    if (std::string text = citationHtml(key, citations); !text.empty()) {
      items += "<li>" + text + "</li>\n";
    }
  }
  return items.empty() ? std::string() : "<ul class=\"citations\">\n" + items + "</ul>\n";
}

std::string librariesHtml(const std::vector<LibraryTitle>& libraries) {
  std::string html;
  for (const LibraryTitle& library : libraries) {
    html += "<p class=\"library\"><span class=\"file\">" + escapeHtml(library.name) +
            "</span>: " + escapeHtml(library.title) + "</p>\n";
  }
  return html;
}

// On a narrow screen every row is a block of labelled values.
constexpr std::string_view kIndexStyle = R"(.library .file { font-weight: bold; }
.citations { font-size: 0.9375rem; padding-left: 1.25rem; }
table.entries td:last-child a { margin-right: 0.5rem; white-space: nowrap; }
table.entries sup { line-height: 0; }
.differs { font-size: 0.875rem; color: #8a3b00; }
@media (max-width: 48rem) {
  table.entries, table.entries tbody, table.entries tr, table.entries th, table.entries td {
    display: block; }
  table.entries thead { display: none; }
  table.entries caption { display: block; }
  table.entries tr { border-bottom: 2px solid #999; padding: 0.5rem 0; }
  table.entries th, table.entries td { border: none; padding: 0.0625rem 0; text-align: left; }
  table.entries th { font-size: 1.125rem; }
  table.entries td::before { content: attr(data-label) ": "; font-weight: bold; }
  table.entries td.number { white-space: normal; }
}
)";

// Column order matches the cells of rowHtml, whose first cell is the row header with the entry's
// label.
constexpr std::string_view kTableHead =
    "<thead><tr><th scope=\"col\">Entry</th><th scope=\"col\">Z</th>"
    "<th scope=\"col\">Electrons</th><th scope=\"col\">Charge</th>"
    "<th scope=\"col\">Configuration</th><th scope=\"col\">Term</th>"
    "<th scope=\"col\">Key</th><th scope=\"col\">Library</th>"
    "<th scope=\"col\">Term energy (hartree)</th><th scope=\"col\">Virial ratio</th>"
    "<th scope=\"col\">Files</th></tr></thead>\n";

}  // namespace

std::string_view siteIndexPageOf(const WaveFunction& wf) {
  constexpr std::int32_t kLastSecondIndexElectrons = 54;
  // Only tabulated functions are diverted: 55 electrons go to the heavy page, 54 do not, and a
  // database entry stays with indexPageOf whatever its electron count.
  if (wf.key < kFirstDatabaseKey && wf.nei > kLastSecondIndexElectrons) {
    return kHeavyTabulatedIndex;
  }
  return indexPageOf(wf);
}

// Does not set termEnergy, library, json or plots. The caller supplies the first two; the flags
// stay true unless it clears them.
IndexRow indexRowOf(const WaveFunction& wf, const Evaluation& results, std::string name,
                    std::size_t fileOrder) {
  IndexRow row;
  row.Z = wf.Z;
  row.nei = wf.nei;
  row.key = wf.key;
  row.Nspin = wf.Nspin;
  row.Ltot = wf.Ltot;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    row.shells.push_back({principalOf(table.nl), angularOf(table.nl), table.occupation});
  }
  // For the relativistic key the four energies stay empty, so the page shows dashes and
  // reportDiffers returns false.
  if (wf.key != kRelativisticKey) {
    // NaN and infinities become an empty optional, so later code tests only for presence and
    // comparisons never see them.
    const auto finite = [](double value) {
      return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    };
    row.totalEnergy = finite(results.energy.totalEnergy);
    row.kineticEnergy = finite(results.energy.kineticEnergy);
    row.potentialEnergy = finite(results.energy.potentialEnergy);
    row.virialRatio = finite(results.energy.virialRatio);
  }
  row.label = ionLabel(wf);
  row.name = std::move(name);
  row.fileOrder = fileOrder;
  return row;
}

bool reportDiffers(const IndexRow& row) {
  if (!row.termEnergy || !row.totalEnergy) return false;
  // The tolerance scales with the term's energy, taken absolute because total energies are
  // negative: at -526.81755 hartree it is about 0.00053, so a gap of 0.001 counts as different and
  // one of 0.0001 does not.
  return std::fabs(*row.totalEnergy - *row.termEnergy) > 1e-6 * std::fabs(*row.termEnergy);
}

void sortRows(std::vector<IndexRow>& rows) {
  std::sort(rows.begin(), rows.end(), [](const IndexRow& a, const IndexRow& b) {
    if (a.nei != b.nei) return a.nei < b.nei;
    if (a.Z != b.Z) return a.Z < b.Z;
    if (a.key != b.key) return a.key < b.key;
    // std::sort is not stable, so this last key is what fixes the order of entries that agree in
    // electrons, Z and key.
    return a.fileOrder < b.fileOrder;
  });
}

// The result is markup with its own references and links, so it must not be escaped again. Names
// are escaped here; addresses go to htmlLink raw because it escapes them itself.
std::string citationHtml(std::int32_t key, const CitationSettings& citations) {
  if (key == 1) {
    return "Roothaan-Hartree-Fock wave functions (key 1): " +
           escapeHtml(citations.rhf1974Authors) +
           ", Atomic Data and Nuclear Data Tables 14, 177&ndash;478 (1974).";
  }
  if (key == 2) {
    const std::string author = escapeHtml(citations.rhf1993FirstAuthor);
    return "Roothaan-Hartree-Fock wave functions (key 2): " + author +
           " et al., Atomic Data and Nuclear Data Tables 53, 113&ndash;162 (1993); " + author +
           " et al., Phys. Rev. A 46, 3691&ndash;3696 (1992). " +
           htmlLink(citations.rhf1993Page, withoutScheme(citations.rhf1993Page));
  }
  if (key == kRelativisticKey) {
    return "Relativistic wave functions (key 3): " +
           escapeHtml(citations.relativistic1997Authors) +
           ", Acta Cryst. A53, 749&ndash;762 (1997); " +
           escapeHtml(citations.relativistic2001Authors) +
           ", Acta Cryst. A57, 656&ndash;662 (2001). " +
           htmlLink(citations.relativisticPage, withoutScheme(citations.relativisticPage));
  }
  // Any database key gives the same text, which lets citationsHtml pass the first one for the
  // whole family.
  if (key >= kFirstDatabaseKey) {
    return "Wave functions of the Velkaro database (keys 100 and above): " +
           escapeHtml(citations.databaseAuthor) + ". " +
           htmlLink(citations.databaseFirstPage, citations.databaseBase);
  }
  return {};
}

std::string indexPageHtml(std::string_view indexPage, const std::vector<LibraryTitle>& libraries,
                          std::vector<IndexRow> rows, std::string_view folder,
                          const CitationSettings& citations, bool placeholderCitations) {
  // `rows` is taken by value, so sorting leaves the caller's vector in its own order.
  sortRows(rows);
  // A name missing from the navigation table would yield the start page's title and mark that page
  // as current.
  const SitePage& page = sitePageOf(indexPage);
  const PageFrame frame = frameOf(page, kIndexStyle, placeholderCitations);
  std::string html = pageStart(frame);
  html += "<h1>" + escapeHtml(page.title) + "</h1>\n";
  html += librariesHtml(libraries);
  html += citationsHtml(rows, citations);
  // An empty page still has its title lines, navigation and footer; only the table gives way to a
  // sentence.
  if (rows.empty()) {
    html += "<p>The libraries hold no entry for this page.</p>\n";
  } else {
    html += "<table class=\"entries\">\n<caption>" + std::to_string(rows.size()) +
            (rows.size() == 1 ? " entry" : " entries") +
            ", by electron count, then Z</caption>\n";
    html += kTableHead;
    html += "<tbody>\n";
    for (const IndexRow& row : rows) html += rowHtml(row, folder);
    html += "</tbody>\n</table>\n";
  }
  html += pageEnd(frame);
  return html;
}

}  // namespace stotab
