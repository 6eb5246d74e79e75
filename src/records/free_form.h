#pragma once
// Free-form value reading and the fixed-column line readers.
//
// Each request starts at the beginning of the next unread line of the file and
// consumes whole lines. Without a status, an end of file or an unreadable value
// throws FatalError (READ, the file's name); with a status the request returns
// 0, kStatusEndOfFile, or the positive error number of errc.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "records/text_file.h"

namespace stotab {

inline constexpr int kStatusEndOfFile = -1;

// A free-form request looks at the first kFreeFormColumns characters of each
// line only, so that an endless line cannot exhaust memory; values that reach
// further end the request with errc::kValuesPastLimit. The line readers keep
// their 80 or 81 columns and skip the rest of a line, however long.
inline constexpr std::size_t kFreeFormColumns = std::size_t{1} << 20;

// A destination of a free-form read: a 32-bit integer or a double.
class ValueRef {
 public:
  ValueRef(std::int32_t& value) : integer_(&value) {}
  ValueRef(double& value) : real_(&value) {}
  std::int32_t* integer() const { return integer_; }
  double* real() const { return real_; }

 private:
  std::int32_t* integer_ = nullptr;
  double* real_ = nullptr;
};

void readValues(TextFile& file, std::initializer_list<ValueRef> destinations);
[[nodiscard]] int readValuesWithStatus(TextFile& file,
                                       std::initializer_list<ValueRef> destinations);
[[nodiscard]] int readValuesWithStatus(TextFile& file, std::span<const ValueRef> destinations);

// "(A80)": the first 80 characters of the next line, blank-padded.
using Field80 = std::array<char, 80>;
void readWholeLine(TextFile& file, Field80& field);
[[nodiscard]] int readWholeLineWithStatus(TextFile& file, Field80& field);

// "(A1,A80)": column 1, and columns 2 to 81, of the next line, blank-padded.
void readSplitLine(TextFile& file, char& first, Field80& rest);
[[nodiscard]] int readSplitLineWithStatus(TextFile& file, char& first, Field80& rest);

}  // namespace stotab
