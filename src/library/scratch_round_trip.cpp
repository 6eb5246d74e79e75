#include "library/scratch_round_trip.h"

#include <string>
#include <string_view>
#include <utility>

#include "core/fatal.h"
#include "records/record_formatter.h"

namespace stotab {

namespace {

std::string_view textOf(const Field80& field) { return {field.data(), field.size()}; }

// Steps back to the start of the record just written and reads its three
// values. The report of a failed read keeps its number and names the scratch
// file; its cause says which library line holds the fault.
void readBack(TextFile& scratch, std::initializer_list<ValueRef> values, const LibraryLine& from) {
  scratch.seek(scratch.lastRecordStart());
  try {
    readValues(scratch, values);
  } catch (const FatalError& error) {
    std::string cause = std::string(from.file) + " line " + std::to_string(from.number) + ": ";
    // The read runs past the record, the scratch file's last, when the line
    // holds fewer values than it must.
    cause += error.number() == errc::kEndOfFile
                 ? std::string("the line holds fewer than three values (end of file)")
                 : error.cause();
    throw FatalError(error.number(), error.operation(), error.file(), std::move(cause));
  }
}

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

void loadOrbitalLine(TextFile& scratch, const Field80& columns2to81, WfTable& table,
                     const LibraryLine& from) {
  writeOrbitalRecord(scratch, columns2to81);
  readBack(scratch, {table.occupation, table.nl, table.energy}, from);
}

void loadTermLine(TextFile& scratch, char column1, const Field80& columns2to81, StoTerm& term,
                  const LibraryLine& from) {
  writeTermRecord(scratch, column1, columns2to81);
  readBack(scratch, {term.nl, term.C, term.alpha}, from);
}

}  // namespace stotab
