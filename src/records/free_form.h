#pragma once
// Free-form value reading and the fixed-column line readers.
//
// Each request starts at the beginning of the next unread line of the source
// and consumes whole lines. Without a status, an end of file or an unreadable
// value throws FatalError (READ, the source's name); with a status the request
// returns 0, kStatusEndOfFile, or the positive error number of errc.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "records/line_source.h"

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

// What a request met, for callers that point at the place in the text.
struct ReadDetail {
  // Lines the request read, and the one of them (1-based) on which its first
  // value, null value or slash stands; 0 when it met none before it ended.
  std::size_t linesRead = 0;
  std::size_t firstValueLine = 0;
  // For an unreadable value: its text and its column (1-based) in its line.
  std::string value;
  std::size_t column = 0;
};

void readValues(LineSource& source, std::initializer_list<ValueRef> destinations);
[[nodiscard]] int readValuesWithStatus(LineSource& source,
                                       std::initializer_list<ValueRef> destinations);
[[nodiscard]] int readValuesWithStatus(LineSource& source,
                                       std::span<const ValueRef> destinations);
[[nodiscard]] int readValuesWithStatus(LineSource& source,
                                       std::span<const ValueRef> destinations,
                                       ReadDetail& detail);

// "(A80)": the first 80 characters of the next line, blank-padded.
using Field80 = std::array<char, 80>;
void readWholeLine(LineSource& source, Field80& field);
[[nodiscard]] int readWholeLineWithStatus(LineSource& source, Field80& field);

// "(A1,A80)": column 1, and columns 2 to 81, of the next line, blank-padded.
void readSplitLine(LineSource& source, char& first, Field80& rest);
[[nodiscard]] int readSplitLineWithStatus(LineSource& source, char& first, Field80& rest);

// True when every character of the field is a blank.
bool allBlank(const Field80& field);

}  // namespace stotab
