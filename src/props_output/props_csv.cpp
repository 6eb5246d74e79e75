#include "props_output/props_csv.h"

#include <set>

#include "model/labels.h"
#include "props_output/grid_sections.h"
#include "props_output/number_text.h"

namespace stotab {

namespace {

// The sections' columns, side by side on their one grid.
struct CsvTable {
  std::string_view variable;
  std::span<const double> points;
  std::vector<GridColumn> columns;
};

CsvTable csvTable(const PropsEntry& entry, const PropsContent& content, bool totalsOnly) {
  CsvTable table;
  for (const GridSection& section : gridSections(*entry.properties, content)) {
    table.variable = section.variable;
    table.points = section.points;
    for (const GridColumn& column : section.columns) {
      if (!totalsOnly || column.orbital < 0) table.columns.push_back(column);
    }
  }
  return table;
}

std::string headerRow(const PropsEntry& entry, const CsvTable& table, std::string lead) {
  std::string row = std::move(lead);
  row += table.variable;
  for (const GridColumn& column : table.columns) row += "," + columnHeading(*entry.wf, column);
  return row + "\n";
}

std::string rows(const CsvTable& table, const std::string& lead) {
  std::string text;
  for (std::size_t i = 0; i < table.points.size(); ++i) {
    text += lead;
    appendNumber(text, table.points[i]);
    for (const GridColumn& column : table.columns) {
      text += ',';
      appendNumber(text, column.values[i]);
    }
    text += '\n';
  }
  return text;
}

}  // namespace

std::optional<std::string> propsCsvProblem(const PropsContent& content, bool everyEntry) {
  std::set<GridKind> grids;
  for (std::size_t i = 0; i < kPropsSectionNames.size(); ++i) {
    const auto section = static_cast<PropsSection>(i);
    if (!content.has(section)) continue;
    const std::optional<GridKind> grid = gridOf(section);
    if (!grid)
      return std::string(kPropsSectionNames[i]) + " is not on a grid: use --format json or table";
    grids.insert(*grid);
  }
  if (grids.size() > 1) {
    return std::string(
        "a CSV holds one grid: density and orbitals (r), momentum and compton (p), "
        "or formfactor (s or q)");
  }
  if (grids.empty()) return std::string("nothing on a grid to write");
  if (everyEntry) {
    PropsContent totals = content;
    totals.sections[static_cast<std::size_t>(PropsSection::kOrbitals)] = false;
    if (totals.sections == PropsContent{}.sections) {
      return std::string(
          "orbitals has per-orbital columns only: a CSV of every entry holds the totals");
    }
  }
  return std::nullopt;
}

std::string propsCsv(const PropsEntry& entry, const PropsContent& content) {
  const CsvTable table = csvTable(entry, content, false);
  return headerRow(entry, table, "") + rows(table, "");
}

std::string propsCsvEveryEntryHeader(const PropsEntry& first, const PropsContent& content) {
  return headerRow(first, csvTable(first, content, true), "entry,nei,zz,key,");
}

std::string propsCsvEveryEntryRows(const PropsEntry& entry, const PropsContent& content) {
  const std::string lead = std::to_string(entry.number) + "," + std::to_string(entry.header.nei) +
                           "," + realText(entry.header.zz) + "," +
                           std::to_string(entry.header.key) + ",";
  return rows(csvTable(entry, content, true), lead);
}

}  // namespace stotab
