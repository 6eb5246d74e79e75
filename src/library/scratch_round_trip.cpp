#include "library/scratch_round_trip.h"

#include <string_view>

#include "records/record_formatter.h"

namespace stotab {

namespace {

std::string_view textOf(const Field80& field) { return {field.data(), field.size()}; }

// Positions the scratch file back on the record just written, for reading it.
void stepBack(TextFile& scratch) { scratch.seek(scratch.lastRecordStart()); }

}  // namespace

void writeOrbitalRecord(RecordTarget& target, const Field80& columns2to81) {
  static const RecordTemplate kOrbitalRecord{R"((A80))"};
  RecordFormatter::write(target, kOrbitalRecord, {textOf(columns2to81)});
}

void writeTermRecord(RecordTarget& target, char column1, const Field80& columns2to81) {
  static const RecordTemplate kTermRecord{R"((A1,A80))"};
  RecordFormatter::write(target, kTermRecord,
                         {std::string_view(&column1, 1), textOf(columns2to81)});
}

void loadOrbitalLine(TextFile& scratch, const Field80& columns2to81, WfTable& table) {
  writeOrbitalRecord(scratch, columns2to81);
  stepBack(scratch);
  readValues(scratch, {table.occupation, table.nl, table.energy});
}

void loadTermLine(TextFile& scratch, char column1, const Field80& columns2to81, StoTerm& term) {
  writeTermRecord(scratch, column1, columns2to81);
  stepBack(scratch);
  readValues(scratch, {term.nl, term.C, term.alpha});
}

}  // namespace stotab
