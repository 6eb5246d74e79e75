/*
 * Turns an entry's grid sections into comma-separated text by gathering their columns into one
 * table and printing it row by row. The single-entry and every-entry writers share the table,
 * heading and row helpers; the latter keep totals only and put an identifying prefix before each
 * row. Call propsCsvProblem first, because the table takes its points from the first section and
 * does not compare grids itself.
 */
#include "props_output/props_csv.h"

#include <set>

#include "model/labels.h"
#include "props_output/grid_sections.h"

namespace stotab {

namespace {

// The sections' columns, side by side on their one grid.
struct CsvTable {
  std::string_view variable;
  std::string_view unit;
  std::span<const double> points;
  std::vector<GridColumn> columns;
};

// With totalsOnly, columns whose orbital is 0 or more are dropped; a negative orbital marks a
// total. Entries can differ in their orbitals, so only totals fit under one header.
CsvTable csvTable(const PropsEntry& entry, const PropsContent& content, bool totalsOnly) {
  CsvTable table;
  for (const GridSection& section : gridSections(*entry.properties, content, entry.grids)) {
    // An empty variable means no section has been taken yet; later sections add columns but leave
    // the points alone.
    if (table.variable.empty()) {
      table.variable = section.variable;
      table.unit = section.unit;
      table.points = section.points;
    }
    for (const GridColumn& column : section.columns) {
      if (!totalsOnly || column.orbital < 0) table.columns.push_back(column);
    }
  }
  return table;
}

void heading(BufferedText& out, std::string_view name, std::string_view unit) {
  out.append(name);
  out.append(" [");
  out.append(unit);
  out.append(']');
}

void headerRow(BufferedText& out, const PropsEntry& entry, const CsvTable& table) {
  heading(out, table.variable, table.unit);
  for (const GridColumn& column : table.columns) {
    out.append(',');
    heading(out, columnHeading(*entry.wf, column), column.unit);
  }
  out.append('\n');
}

// Every column is read at the index of the point, so each needs at least as many values as there
// are points. A non-empty lead must bring its own trailing comma.
void rows(BufferedText& out, const CsvTable& table, std::string_view lead) {
  for (std::size_t i = 0; i < table.points.size(); ++i) {
    out.append(lead);
    out.number(table.points[i]);
    for (const GridColumn& column : table.columns) {
      out.append(',');
      out.number(column.values[i]);
    }
    out.append('\n');
  }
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
    // With orbitals taken out, a request for orbitals alone equals an empty one and is refused,
    // while density with orbitals still holds density and passes.
    if (totals.sections == PropsContent{}.sections) {
      return std::string(
          "orbitals has per-orbital columns only: a CSV of every entry holds the totals");
    }
  }
  return std::nullopt;
}

void writePropsCsv(BufferedText& out, const PropsEntry& entry, const PropsContent& content) {
  const CsvTable table = csvTable(entry, content, false);
  headerRow(out, entry, table);
  rows(out, table, "");
}

void writePropsCsvEveryEntryHeader(BufferedText& out, const PropsEntry& first,
                                   const PropsContent& content) {
  out.append("label,Z,charge,nei,zz,key,entry,");
  headerRow(out, first, csvTable(first, content, true));
}

void writePropsCsvEveryEntryRows(BufferedText& out, const PropsEntry& entry,
                                 const PropsContent& content) {
  const WaveFunction& wf = *entry.wf;
  // The order must match the names in the every-entry header. Z is widened to a signed 64-bit
  // value before the subtraction, so Z 17 with nei 18 gives -1.
  const std::string lead = ionLabel(wf) + "," + std::to_string(wf.Z) + "," +
                           std::to_string(static_cast<std::int64_t>(wf.Z) - wf.nei) + "," +
                           std::to_string(entry.header.nei) + "," + realText(entry.header.zz) +
                           "," + std::to_string(entry.header.key) + "," +
                           std::to_string(entry.number) + ",";
  rows(out, csvTable(entry, content, true), lead);
}

std::string propsCsv(const PropsEntry& entry, const PropsContent& content) {
  StringSink sink;
  {
    BufferedText out(sink);
    writePropsCsv(out, entry, content);
    out.flush();
  }
  return sink.take();
}

}  // namespace stotab
