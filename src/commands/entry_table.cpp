/*
 * Condenses scanned entries into rows and renders the rows as a text table or as JSON. entryRow
 * takes what a listing shows out of a LibraryEntry, and entryRowsTable and entryRowsJson both work
 * from these rows, so the two outputs agree. What could not be read stays empty in the row and
 * comes out as "-" in the table and null in JSON; in the table, a fault takes the place of the
 * configuration. faultLine and entryJsonStart supply the shared forms for error lines and for the
 * opening fields of a JSON object.
 */
#include "commands/entry_table.h"

#include <algorithm>
#include <array>

#include "model/labels.h"
#include "props_output/aligned_table.h"

namespace stotab {

namespace {

// The column of a fault, where it is known, before its message.
std::string faultMessage(const EntryFault& fault) {
  // Column 0 stands for a column that is not known.
  if (fault.column == 0) return fault.message;
  return "column " + std::to_string(fault.column) + ": " + fault.message;
}

struct Column {
  const char* title;
  Align align;
};

// The order is tied to the indexes in cellsOf, and the array's size sets the size of Cells; a new
// column needs a change in both places.
constexpr std::array<Column, 10> kColumns = {{{"line", Align::kRight},
                                              {"nei", Align::kRight},
                                              {"zz", Align::kRight},
                                              {"key", Align::kRight},
                                              {"Nspin", Align::kRight},
                                              {"Ltot", Align::kRight},
                                              {"ion", Align::kLeft},
                                              {"orbitals", Align::kRight},
                                              {"terms", Align::kRight},
                                              {"configuration", Align::kLeft}}};

using Cells = std::array<std::string, kColumns.size()>;

template <typename T>
std::string cell(const std::optional<T>& value) {
  return value ? std::to_string(*value) : "-";
}

Cells cellsOf(const EntryRow& row) {
  Cells cells;
  // Cells not set below keep the dash, such as nei to ion of an entry without a header.
  cells.fill("-");
  cells[0] = std::to_string(row.line);
  if (row.header) {
    cells[1] = std::to_string(row.header->nei);
    // std::to_string would write a floating-point value with six decimals, 26 as 26.000000.
    cells[2] = realText(row.header->zz);
    cells[3] = std::to_string(row.header->key);
    cells[4] = std::to_string(row.header->Nspin);
    cells[5] = std::to_string(row.header->Ltot);
    cells[6] = row.ion;
  }
  cells[7] = cell(row.orbitals);
  cells[8] = cell(row.terms);
  if (row.fault) {
    std::string place = "line " + std::to_string(row.fault->line);
    if (row.fault->column > 0) place += ", column " + std::to_string(row.fault->column);
    cells[9] = "error: " + place + ": " + row.fault->message;
  } else {
    cells[9] = row.configuration;
  }
  return cells;
}

}  // namespace

EntryRow entryRow(const LibraryEntry& entry) {
  EntryRow row;
  row.line = entry.headerLine;
  row.fault = entry.fault;
  // Header and fault are independent: an entry that fails after its header keeps its header values
  // and ion, but gets no orbitals, terms or configuration.
  if (entry.headerRead) {
    row.header = entry.header;
    row.ion = ionLabel(*entry.wf);
  }
  if (!entry.fault) {
    const WaveFunction& wf = *entry.wf;
    row.orbitals = orbitalCount(wf);
    int terms = 0;
    for (int i = 0; i < orbitalCount(wf); ++i) terms += termCount(wf.tables[i]);
    row.terms = terms;
    row.configuration = configurationText(wf);
  }
  return row;
}

std::string faultLine(std::string_view library, const EntryFault& fault) {
  return std::string(library) + ":" + std::to_string(fault.line) + ": " + faultMessage(fault);
}

std::string entryRowsTable(const std::vector<EntryRow>& rows) {
  std::vector<TableRow> table;
  TableRow titles;
  std::vector<Align> aligns;
  for (const Column& column : kColumns) {
    titles.emplace_back(column.title);
    aligns.push_back(column.align);
  }
  // The titles are the table's first row and pass through the same alignment as the data.
  table.push_back(titles);
  for (const EntryRow& row : rows) {
    const Cells cells = cellsOf(row);
    table.emplace_back(cells.begin(), cells.end());
  }
  return alignedTable(aligns, table);
}

namespace {

// A header value as JSON, null without a header.
template <typename Field>
nlohmann::ordered_json headerValue(const std::optional<EntryHeader>& header, Field field) {
  // The member pointer lets one helper serve fields of different types; a default-constructed JSON
  // value is null.
  return header ? nlohmann::ordered_json((*header).*field) : nlohmann::ordered_json();
}

}  // namespace

// ordered_json keeps the order of insertion, so these assignments fix the order of the fields in
// the output.
nlohmann::ordered_json entryJsonStart(std::int64_t line, const std::optional<EntryHeader>& header) {
  nlohmann::ordered_json object;
  object["line"] = line;
  object["nei"] = headerValue(header, &EntryHeader::nei);
  object["zz"] = headerValue(header, &EntryHeader::zz);
  object["key"] = headerValue(header, &EntryHeader::key);
  return object;
}

nlohmann::ordered_json entryRowsJson(const std::vector<EntryRow>& rows) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const EntryRow& row : rows) {
    nlohmann::ordered_json object = entryJsonStart(row.line, row.header);
    const auto header = [&](auto field) { return headerValue(row.header, field); };
    object["Nspin"] = header(&EntryHeader::Nspin);
    object["Ltot"] = header(&EntryHeader::Ltot);
    // Decided by the header, since `ion` is then an empty string and would come out as "" instead
    // of null. The configuration below is decided by the fault for the same reason.
    object["ion"] = row.header ? nlohmann::ordered_json(row.ion) : nlohmann::ordered_json();
    object["orbitals"] = row.orbitals ? nlohmann::ordered_json(*row.orbitals) : nlohmann::ordered_json();
    object["terms"] = row.terms ? nlohmann::ordered_json(*row.terms) : nlohmann::ordered_json();
    object["configuration"] = row.fault ? nlohmann::ordered_json() : nlohmann::ordered_json(row.configuration);
    if (row.fault) {
      object["error"] = {{"line", row.fault->line},
                         {"column", row.fault->column == 0 ? nlohmann::ordered_json()
                                                           : nlohmann::ordered_json(row.fault->column)},
                         {"message", row.fault->message}};
    } else {
      object["error"] = nullptr;
    }
    array.push_back(std::move(object));
  }
  return array;
}

}  // namespace stotab
