// Free-form reading of a list of integer and real values.

#include "records/free_form.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fatal.h"
#include "records/free_form_failure.h"
#include "records/value_conversion.h"

namespace stotab {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool endsValue(char c) { return isBlank(c) || c == ',' || c == '/'; }

// A repeat count: unsigned decimal digits with a value from 1 to 2147483647.
bool readRepeatCount(std::string_view text, std::size_t& count) {
  if (text.empty()) return false;
  constexpr std::uint64_t kMaximum = 2147483647;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = std::min(value * 10 + static_cast<std::uint64_t>(c - '0'), kMaximum + 1);
  }
  if (value < 1 || value > kMaximum) return false;
  count = static_cast<std::size_t>(value);
  return true;
}

// One value text stored into destinations; each kind is converted at most once,
// however often a repeat count stores the value.
class ValueText {
 public:
  explicit ValueText(std::string_view text) : text_(text) {}

  int storeInto(const ValueRef& destination) {
    if (std::int32_t* integer = destination.integer()) {
      if (!integerDone_) {
        integerStatus_ = convertInteger(text_, integer_);
        integerDone_ = true;
      }
      if (integerStatus_ == 0) *integer = integer_;
      return integerStatus_;
    }
    if (!realDone_) {
      realStatus_ = convertReal(text_, real_);
      realDone_ = true;
    }
    if (realStatus_ == 0) *destination.real() = real_;
    return realStatus_;
  }

 private:
  std::string_view text_;
  bool integerDone_ = false;
  bool realDone_ = false;
  int integerStatus_ = 0;
  int realStatus_ = 0;
  std::int32_t integer_ = 0;
  double real_ = 0.0;
};

// Deals with the destinations from `next` on for one value (a plain value,
// r*value or r*), advancing `next` past those dealt with.
int takeValue(std::string_view value, std::span<const ValueRef> destinations,
              std::size_t& next) {
  if (opensConstant(value)) return errc::kNotANumber;
  std::size_t count = 1;
  if (const std::size_t star = value.find('*'); star != std::string_view::npos) {
    std::size_t repeat = 0;
    if (!readRepeatCount(value.substr(0, star), repeat)) return errc::kBadRepeat;
    value.remove_prefix(star + 1);
    if (value.find('*') != std::string_view::npos) return errc::kBadRepeat;
    // Only the destinations that remain are dealt with, however large r is.
    count = std::min(repeat, destinations.size() - next);
    if (value.empty()) {  // r null values
      next += count;
      return 0;
    }
  }
  ValueText text(value);
  for (; count > 0; --count) {
    if (const int status = text.storeInto(destinations[next]); status != 0) return status;
    ++next;
  }
  return 0;
}

// One request, with what it met in `detail`.
int readRequest(LineSource& source, std::span<const ValueRef> destinations, ReadDetail& detail) {
  // One character more than the columns looked at shows whether a value ends
  // within them.
  constexpr std::size_t kKept = kFreeFormColumns + 1;
  std::string line;
  auto nextLine = [&] {
    bool cut = false;
    if (!source.readLine(line, kKept, cut)) return false;
    ++detail.linesRead;
    return true;
  };
  if (!nextLine()) return kStatusEndOfFile;
  std::size_t next = 0;
  std::size_t pos = 0;
  // A comma stands for a null value at the start of the request and after
  // another comma; line ends and blanks between the two do not matter.
  bool commaIsNull = true;
  while (next < destinations.size()) {
    if (pos >= std::min(line.size(), kFreeFormColumns)) {
      // Destinations remain, and the line goes on past the columns looked at.
      if (line.size() > kFreeFormColumns) {
        detail.column = kFreeFormColumns + 1;
        return errc::kValuesPastLimit;
      }
      if (!nextLine()) return kStatusEndOfFile;
      pos = 0;
      continue;
    }
    const char c = line[pos];
    if (isBlank(c)) {
      ++pos;
      continue;
    }
    if (detail.firstValueLine == 0) detail.firstValueLine = detail.linesRead;
    if (c == ',') {
      if (commaIsNull) ++next;
      commaIsNull = true;
      ++pos;
      continue;
    }
    if (c == '/') return 0;
    std::size_t end = pos + 1;
    while (end < line.size() && !endsValue(line[end])) ++end;
    const std::string_view value(line.data() + pos, end - pos);
    commaIsNull = false;
    const int status =
        end > kFreeFormColumns ? errc::kValuesPastLimit : takeValue(value, destinations, next);
    if (status != 0) {
      detail.value.assign(value);
      detail.column = pos + 1;
      return status;
    }
    pos = end;
  }
  return 0;
}

}  // namespace

int readValuesWithStatus(LineSource& source, std::span<const ValueRef> destinations,
                         ReadDetail& detail) {
  detail = ReadDetail{};
  return readRequest(source, destinations, detail);
}

int readValuesWithStatus(LineSource& source, std::span<const ValueRef> destinations) {
  ReadDetail detail;
  return readRequest(source, destinations, detail);
}

int readValuesWithStatus(LineSource& source, std::initializer_list<ValueRef> destinations) {
  return readValuesWithStatus(source, std::span<const ValueRef>(destinations.begin(),
                                                                destinations.size()));
}

void readValues(LineSource& source, std::initializer_list<ValueRef> destinations) {
  ReadDetail detail;
  const int status = readRequest(
      source, std::span<const ValueRef>(destinations.begin(), destinations.size()), detail);
  if (status != 0) throw readFailure(source, status, detail.value);
}

}  // namespace stotab
