// The fixed-column line readers "(A80)" and "(A1,A80)".

#include <algorithm>
#include <string>

#include "records/free_form.h"
#include "records/free_form_failure.h"

namespace stotab {

namespace {

// Columns from `first` on, cut to the field's length and blank-padded.
void copyColumns(const std::string& line, std::size_t first, Field80& field) {
  // Filling with blanks first means a short line needs no padding step afterwards: the copy below
  // overwrites only the columns the line has.
  field.fill(' ');
  // Keeps the unsigned subtraction below from wrapping when the line ends before column `first`,
  // as an empty line does for `first` = 1.
  if (first < line.size()) {
    const std::size_t count = std::min(line.size() - first, field.size());
    std::copy_n(line.begin() + static_cast<std::ptrdiff_t>(first), count, field.begin());
  }
}

}  // namespace

bool allBlank(const Field80& field) {
  return std::all_of(field.begin(), field.end(), [](char c) { return c == ' '; });
}

int readWholeLineWithStatus(LineSource& source, Field80& field) {
  std::string line;
  bool cut = false;
  // `cut` is ignored because the columns past the field are dropped on purpose. At end of file
  // `field` keeps its old contents.
  if (!source.readLine(line, field.size(), cut)) return kStatusEndOfFile;
  copyColumns(line, 0, field);
  return 0;
}

void readWholeLine(LineSource& source, Field80& field) {
  if (const int status = readWholeLineWithStatus(source, field); status != 0) {
    throw readFailure(source, status);
  }
}

int readSplitLineWithStatus(LineSource& source, char& first, Field80& rest) {
  std::string line;
  bool cut = false;
  if (!source.readLine(line, 1 + rest.size(), cut)) return kStatusEndOfFile;
  // An empty line is still a line, with a blank in column 1; front() needs at least one character.
  first = line.empty() ? ' ' : line.front();
  copyColumns(line, 1, rest);
  return 0;
}

void readSplitLine(LineSource& source, char& first, Field80& rest) {
  if (const int status = readSplitLineWithStatus(source, first, rest); status != 0) {
    throw readFailure(source, status);
  }
}

}  // namespace stotab
