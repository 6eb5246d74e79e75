#pragma once
// The table lines of the loaded entry are parsed through the scratch file: each
// line is written as one record, the file steps back to the start of that
// record, and the free-form reader takes the three values from it. A value that
// cannot be read, or a missing one, is a fatal error on the scratch file; its
// cause names the library line the record came from.

#include <cstdint>
#include <string_view>

#include "model/wave_function.h"
#include "records/free_form.h"
#include "records/record_target.h"
#include "records/text_file.h"

namespace stotab {

// The scratch record of an orbital line: columns 2 to 81, as "(A80)" writes them.
void writeOrbitalRecord(RecordTarget& target, const Field80& columns2to81);
// The scratch record of a term line: columns 1 to 81, as "(A1,A80)" writes them.
void writeTermRecord(RecordTarget& target, char column1, const Field80& columns2to81);

// The library file and the number of the line a record is copied from.
struct LibraryLine {
  std::string_view file;
  std::int64_t number = 0;
};

// An orbital line through the scratch file; fills the table's occupation, nl
// and energy.
void loadOrbitalLine(TextFile& scratch, const Field80& columns2to81, WfTable& table,
                     const LibraryLine& from);

// A term line through the scratch file; fills the term's nl, C and alpha.
void loadTermLine(TextFile& scratch, char column1, const Field80& columns2to81, StoTerm& term,
                  const LibraryLine& from);

}  // namespace stotab
