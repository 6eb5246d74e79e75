/*
 * Renders the start page as one string and touches no file. startPageHtml groups the sorted rows
 * by atomic number and uses that map twice: for the periodic table, where an element with rows
 * becomes a link to a fragment, and for the lists below, whose headings carry the matching ids.
 * periodicTablePlace turns an atomic number into grid coordinates by arithmetic alone, and the
 * style sheet supplies the 18 columns they refer to.
 */
#include "site/start_page.h"

#include <map>

#include "model/elements.h"
#include "model/labels.h"
#include "site/entry_labels.h"
#include "site/html.h"

namespace stotab {

namespace {

// 18 columns fit a phone 390 pixels wide with symbols of 11 pixels.
constexpr std::string_view kStartStyle = R"(.ptable { display: grid; grid-template-columns: repeat(18, minmax(0, 1fr));
          gap: 1px; max-width: 48rem; margin: 0.5rem 0 1rem; }
.ptable > * { display: block; text-align: center; font-size: 0.6875rem; line-height: 1.9rem;
              white-space: nowrap; border-radius: 2px; overflow: hidden; }
.ptable a { background: #dbe8fb; color: #0b3d91; font-weight: bold; text-decoration: none; }
.ptable a:hover, .ptable a:focus { background: #0b3d91; color: #fff; }
.ptable span { background: #f2f2f2; color: #595959; }
.ptable .f { margin-top: 0.5rem; }
@media (min-width: 40rem) { .ptable > * { font-size: 0.9375rem; line-height: 2.5rem; } }
.elements h3 { margin-bottom: 0; }
.elements ul { margin: 0.25rem 0; padding-left: 1.25rem; }
)";

}  // namespace

TablePlace periodicTablePlace(std::int32_t Z) {
  if (Z == 1) return {1, 1};
  // Helium is set apart because it belongs in column 18, not in column 2 where the rule for a
  // period's first two elements would put it.
  if (Z == 2) return {1, 18};
  // The first element of each period from the second, and its length.
  struct Period {
    // Both ends are inclusive atomic numbers.
    std::int32_t first, last;
  };
  constexpr Period kPeriods[] = {{3, 10}, {11, 18}, {19, 36}, {37, 54}, {55, 86}, {87, 118}};
  for (int p = 0; p < 6; ++p) {
    const Period period = kPeriods[p];
    if (Z < period.first || Z > period.last) continue;
    // Index 0 is period 2. Iron, Z = 26, falls in 19 to 36 with p = 2, so its row is 4, and i = 7
    // gives column 8.
    const int row = p + 2;
    const std::int32_t i = Z - period.first;  // from 0 within the period
    const std::int32_t length = period.last - period.first + 1;
    if (i < 2) return {row, i + 1};
    // Short periods jump over the d columns: carbon, Z = 6, has i = 3 and lands in column 14.
    if (length == 8) return {row, 13 + (i - 2)};
    if (length == 18) return {row, i + 1};
    // Periods of 32: the f block (from the third element, 15 wide) below.
    if (i < 17) return {row + 3, 3 + (i - 2)};
    // The f block took i = 2 to 16, so the main row resumes in column 4 and column 3 stays empty.
    // Hafnium, Z = 72, has i = 17 and column 4; cerium, Z = 58, has i = 3 and went to row 9,
    // column 4.
    return {row, 4 + (i - 17)};
  }
  return {0, 0};
}

std::string startPageHtml(const std::vector<LibraryTitle>& libraries, std::vector<IndexRow> rows,
                          std::string_view folder, bool placeholderCitations) {
  // Sorts the function's own copy. This must come before the map is filled: it keeps pointers into
  // rows, and each element's list takes over their order.
  sortRows(rows);
  std::map<std::int32_t, std::vector<const IndexRow*>> byElement;
  for (const IndexRow& row : rows) byElement[row.Z].push_back(&row);

  const SitePage& page = sitePageOf(kStartPage);
  const PageFrame frame = frameOf(page, kStartStyle, placeholderCitations);
  std::string html = pageStart(frame);
  html += "<h1>" + escapeHtml(page.title) + "</h1>\n";
  html += "<p>Slater-type orbital expansions of atoms and ions: " + std::to_string(rows.size()) +
          (rows.size() == 1 ? " entry" : " entries") + " from ";
  for (std::size_t i = 0; i < libraries.size(); ++i) {
    // With three libraries, i = 1 gets a comma and i = 2 the word "and".
    if (i > 0) html += i + 1 == libraries.size() ? " and " : ", ";
    html += "<strong>" + escapeHtml(libraries[i].name) + "</strong> (" +
            escapeHtml(libraries[i].title) + ")";
  }
  html += ". Choose an element, or an index page above.</p>\n";

  html += "<h2 id=\"table\">Periodic table</h2>\n<nav class=\"ptable\" aria-label=\"Elements\">\n";
  // Cells are written in order of Z and placed by explicit row and column, so the gaps need no
  // filler cells.
  for (std::int32_t Z = 1; Z <= kElementCount; ++Z) {
    const TablePlace place = periodicTablePlace(Z);
    const std::string symbol = elementLabel(Z);
    const std::string at = " style=\"grid-row: " + std::to_string(place.row) +
                           "; grid-column: " + std::to_string(place.column) + "\"";
    // A gap between the main table and the f block.
    const std::string title = " title=\"" + std::string(elementName(Z)) + ", Z = " +
                              std::to_string(Z) + "\"" +
                              (place.row == 9 ? " class=\"f\"" : "");
    // The fragment must equal the id of the element's heading further down; both are the escaped
    // elementLabel of the same Z.
    if (byElement.contains(Z)) {
      html += "<a href=\"#" + escapeHtml(symbol) + "\"" + at + title + ">" + escapeHtml(symbol) +
              "</a>\n";
    } else {
      html += "<span" + at + title + ">" + escapeHtml(symbol) + "</span>\n";
    }
  }
  html += "</nav>\n";

  html += "<h2 id=\"elements\">Atoms and ions by element</h2>\n<div class=\"elements\">\n";
  if (byElement.empty()) html += "<p>The libraries hold no entry.</p>\n";
  for (const auto& [Z, entries] : byElement) {
    const std::string symbol = elementLabel(Z);
    html += "<h3 id=\"" + escapeHtml(symbol) + "\">" + escapeHtml(symbol) + ", " +
            escapeHtml(elementName(Z)) + " (Z = " + std::to_string(Z) + ")</h3>\n<ul>\n";
    for (const IndexRow* row : entries) {
      std::string configuration;
      for (const IndexRow::Shell& shell : row->shells) {
        if (!configuration.empty()) configuration += ' ';
        configuration += shellHtml(shell.n, shell.l, shell.occupation);
      }
      // The link appends the suffix itself, so name has to be the bare name, and folder is
      // relative to this page.
      html += "<li><a href=\"" + escapeHtml(folder) + "/" + escapeHtml(row->name) + ".html\">" +
              escapeHtml(row->label) + " " + termHtml(row->Nspin, row->Ltot) + ", key " +
              std::to_string(row->key) + "</a> (" + escapeHtml(row->library) + "): " +
              configuration + "</li>\n";
    }
    html += "</ul>\n";
  }
  html += "</div>\n";
  html += pageEnd(frame);
  return html;
}

}  // namespace stotab
