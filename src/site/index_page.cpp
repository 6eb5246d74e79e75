#include "site/index_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "model/angular_letters.h"
#include "model/labels.h"
#include "reports/reports.h"
#include "site/entry_outputs.h"

namespace stotab {

namespace {

struct IndexKind {
  std::string_view page;
  std::string_view title;  // says what the page lists
  std::string_view navigation;  // the link text on the other index pages
};

constexpr IndexKind kKinds[] = {
    {kFirstTabulatedIndex, "Tabulated wave functions: atoms and ions with up to 18 electrons",
     "up to 18 electrons"},
    {kSecondTabulatedIndex, "Tabulated wave functions: atoms and ions with 19 to 54 electrons",
     "19 to 54 electrons"},
    {kHeavyTabulatedIndex, "Tabulated wave functions: atoms and ions with 55 or more electrons",
     "55 or more electrons"},
    {kDatabaseIndex, "Wave functions of the Velkaro database", "the Velkaro database"},
};

const IndexKind& kindOf(std::string_view page) {
  for (const IndexKind& kind : kKinds) {
    if (kind.page == page) return kind;
  }
  return kKinds[0];
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence at the start of `text` and its code point,
// or 0 when the bytes there are not one (overlong forms, surrogates and values
// above U+10FFFF are not).
std::size_t utf8Sequence(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (first < 0x80) {
    code = first;
    return 1;
  } else if ((first & 0xE0) == 0xC0) {
    length = 2, code = first & 0x1F, minimum = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, code = first & 0x0F, minimum = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, code = first & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Code points that HTML does not allow in text: controls other than white
// space, and the noncharacters.
bool disallowed(char32_t code) {
  if (code < 0x20) return code != '\t' && code != '\n';
  if (code >= 0x7F && code <= 0x9F) return true;
  return (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
}

std::string number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The charge Z - nei as the 32-bit difference: "0", "+2", "-1".
std::string chargeText(std::int32_t Z, std::int32_t nei) {
  const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(Z) -
                                           static_cast<std::uint32_t>(nei));
  std::string text = d > 0 ? "+" : "";
  text += std::to_string(d);
  return text;
}

std::string configurationCell(const IndexRow& row) {
  std::string text;
  for (const IndexRow::Shell& shell : row.shells) {
    if (!text.empty()) text += ' ';
    text += std::to_string(shell.n);
    const std::string_view letter = shellLetterOfL(shell.l);
    text += letter.empty() ? std::string("?") : std::string(letter);
    text += "<sup>" + std::to_string(shell.occupation) + "</sup>";
  }
  return text;
}

std::string termCell(const IndexRow& row) {
  const std::string_view letter = termLetterOfL(row.Ltot);
  return "<sup>" + std::to_string(row.Nspin) + "</sup>" +
         (letter.empty() ? "L=" + std::to_string(row.Ltot) : std::string(letter));
}

// A value the page shows, or a dash where there is none.
std::string valueCell(const std::optional<double>& value) {
  if (!value || !std::isfinite(*value)) return "&ndash;";
  return number("%.8f", *value);
}

std::string linksCell(const IndexRow& row, std::string_view folder) {
  std::string text;
  for (const EntryOutput& output : entryOutputs()) {
    if (!text.empty()) text += ' ';
    text += "<a href=\"" + escapeHtml(folder) + "/" + escapeHtml(row.name) +
            escapeHtml(output.suffix) + "\">" + escapeHtml(output.linkText) + "</a>";
  }
  return text;
}

std::string rowHtml(const IndexRow& row, std::string_view folder) {
  std::string html = "<tr>";
  const auto cell = [&](std::string_view classes, const std::string& content) {
    html += classes.empty() ? "<td>" : "<td class=\"" + std::string(classes) + "\">";
    html += content;
    html += "</td>";
  };
  cell("number", std::to_string(row.Z));
  cell("", escapeHtml(elementLabel(row.Z)));
  cell("number", chargeText(row.Z, row.nei));
  cell("number", std::to_string(row.nei));
  cell("", configurationCell(row));
  cell("", termCell(row));
  cell("number", std::to_string(row.key));
  cell("number", valueCell(row.totalEnergy));
  cell("number", valueCell(row.virialRatio));
  cell("", linksCell(row, folder));
  return html + "</tr>\n";
}

std::string link(std::string_view address, std::string_view text) {
  return "<a href=\"" + escapeHtml(address) + "\">" + escapeHtml(text) + "</a>";
}

// The citation of a data-set family; empty for keys without one.
std::string citation(std::int32_t key, const CitationSettings& citations) {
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
           link(citations.rhf1993Page, withoutScheme(citations.rhf1993Page));
  }
  if (key == kRelativisticKey) {
    return "Relativistic wave functions (key 3): " +
           escapeHtml(citations.relativistic1997Authors) +
           ", Acta Cryst. A53, 749&ndash;762 (1997); " +
           escapeHtml(citations.relativistic2001Authors) +
           ", Acta Cryst. A57, 656&ndash;662 (2001). " +
           link(citations.relativisticPage, withoutScheme(citations.relativisticPage));
  }
  if (key >= kFirstDatabaseKey) {
    return "Wave functions of the Velkaro database (keys 100 and above): " +
           escapeHtml(citations.databaseAuthor) + ". " +
           link(citations.databaseFirstPage, citations.databaseBase);
  }
  return {};
}

std::string citationsHtml(const std::vector<IndexRow>& rows, const CitationSettings& citations) {
  // One citation per family: every database key shares the credit.
  std::set<std::int32_t> families;
  for (const IndexRow& row : rows) families.insert(std::min(row.key, kFirstDatabaseKey));
  std::string items;
  for (std::int32_t key : families) {
    if (std::string text = citation(key, citations); !text.empty()) {
      items += "<li>" + text + "</li>\n";
    }
  }
  return items.empty() ? std::string() : "<ul class=\"citations\">\n" + items + "</ul>\n";
}

std::string navigationHtml(std::string_view page) {
  std::string html = "<nav>Other index pages:";
  for (const IndexKind& kind : kKinds) {
    if (kind.page == page) continue;
    html += ' ';
    html += link(kind.page, kind.navigation);
  }
  return html + "</nav>\n";
}

constexpr std::string_view kStyle = R"(<style>
body { font-family: system-ui, sans-serif; font-size: 1rem; line-height: 1.5;
       margin: 0 auto; max-width: 72rem; padding: 0.5rem 1rem; }
h1 { font-size: 1.5rem; line-height: 1.25; }
.library { font-weight: bold; }
.citations { font-size: 0.9375rem; padding-left: 1.25rem; }
.table-scroll { overflow-x: auto; }
table { border-collapse: collapse; font-size: 0.9375rem; }
caption { text-align: left; padding: 0.25rem 0; }
th, td { padding: 0.375rem 0.625rem; border-bottom: 1px solid #ccc; text-align: left;
         white-space: nowrap; vertical-align: baseline; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
nav { margin: 1rem 0; font-size: 0.9375rem; }
nav a { margin-left: 0.5rem; }
</style>
)";

constexpr std::string_view kTableHead =
    "<thead><tr><th scope=\"col\">Z</th><th scope=\"col\">Element</th>"
    "<th scope=\"col\">Charge</th><th scope=\"col\">Electrons</th>"
    "<th scope=\"col\">Configuration</th><th scope=\"col\">Term</th>"
    "<th scope=\"col\">Key</th><th scope=\"col\">Total energy (hartree)</th>"
    "<th scope=\"col\">Virial ratio</th><th scope=\"col\">Files</th></tr></thead>\n";

}  // namespace

std::string_view siteIndexPageOf(const WaveFunction& wf) {
  constexpr std::int32_t kLastSecondIndexElectrons = 54;
  if (wf.key < kFirstDatabaseKey && wf.nei > kLastSecondIndexElectrons) {
    return kHeavyTabulatedIndex;
  }
  return indexPageOf(wf);
}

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
  if (wf.key != kRelativisticKey) {
    row.totalEnergy = results.energy.totalEnergy;
    row.virialRatio = results.energy.virialRatio;
  }
  row.name = std::move(name);
  row.fileOrder = fileOrder;
  return row;
}

std::string indexPageHtml(std::string_view indexPage, std::string_view libraryTitle,
                          std::vector<IndexRow> rows, std::string_view folder,
                          const CitationSettings& citations) {
  std::sort(rows.begin(), rows.end(), [](const IndexRow& a, const IndexRow& b) {
    if (a.nei != b.nei) return a.nei < b.nei;
    if (a.Z != b.Z) return a.Z < b.Z;
    if (a.key != b.key) return a.key < b.key;
    return a.fileOrder < b.fileOrder;
  });
  const IndexKind& kind = kindOf(indexPage);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  html += kind.title;
  html += "</title>\n";
  html += kStyle;
  html += "</head>\n<body>\n<header>\n<h1>";
  html += kind.title;
  html += "</h1>\n<p class=\"library\">" + escapeHtml(libraryTitle) + "</p>\n";
  html += citationsHtml(rows, citations);
  html += "</header>\n<main>\n";
  if (rows.empty()) {
    html += "<p>The library holds no entry for this page.</p>\n";
  } else {
    html += "<div class=\"table-scroll\">\n<table>\n<caption>" + std::to_string(rows.size()) +
            (rows.size() == 1 ? " entry" : " entries") +
            ", by electron count, then Z</caption>\n";
    html += kTableHead;
    html += "<tbody>\n";
    for (const IndexRow& row : rows) html += rowHtml(row, folder);
    html += "</tbody>\n</table>\n</div>\n";
  }
  html += "</main>\n";
  html += navigationHtml(indexPage);
  html += "</body>\n</html>\n";
  return html;
}

std::string escapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = utf8Sequence(text, code);
    if (length == 0 || disallowed(code)) {
      escaped += kReplacement;
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    switch (code) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return escaped;
}

}  // namespace stotab
