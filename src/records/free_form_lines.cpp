// The fixed-column line readers "(A80)" and "(A1,A80)".

#include <algorithm>
#include <string>

#include "records/free_form.h"
#include "records/free_form_failure.h"

namespace stotab {

namespace {

// Columns from `first` on, cut to the field's length and blank-padded.
void copyColumns(const std::string& line, std::size_t first, Field80& field) {
  field.fill(' ');
  if (first < line.size()) {
    const std::size_t count = std::min(line.size() - first, field.size());
    std::copy_n(line.begin() + static_cast<std::ptrdiff_t>(first), count, field.begin());
  }
}

}  // namespace

int readWholeLineWithStatus(TextFile& file, Field80& field) {
  std::string line;
  bool cut = false;
  if (!file.readLine(line, field.size(), cut)) return kStatusEndOfFile;
  copyColumns(line, 0, field);
  return 0;
}

void readWholeLine(TextFile& file, Field80& field) {
  if (const int status = readWholeLineWithStatus(file, field); status != 0) {
    throw readFailure(file, status);
  }
}

int readSplitLineWithStatus(TextFile& file, char& first, Field80& rest) {
  std::string line;
  bool cut = false;
  if (!file.readLine(line, 1 + rest.size(), cut)) return kStatusEndOfFile;
  first = line.empty() ? ' ' : line.front();
  copyColumns(line, 1, rest);
  return 0;
}

void readSplitLine(TextFile& file, char& first, Field80& rest) {
  if (const int status = readSplitLineWithStatus(file, first, rest); status != 0) {
    throw readFailure(file, status);
  }
}

}  // namespace stotab
