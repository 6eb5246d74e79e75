#include "records/free_form_failure.h"

#include <string>
#include <utility>

#include "records/free_form.h"

namespace stotab {

namespace {

// Long values are cut in the report; the start is enough to find them.
constexpr std::size_t kShownValueLength = 40;

const char* describe(int status) {
  switch (status) {
    case errc::kNotAnInteger: return "value is not an integer: ";
    case errc::kNotAReal: return "value is not a real number: ";
    case errc::kBadRepeat: return "malformed repeat count: ";
    case errc::kIntegerRange: return "integer out of range: ";
    case errc::kRealRange: return "real number too large: ";
    case errc::kNotANumber: return "text or complex constant where a number is expected: ";
    default: return "unreadable value: ";
  }
}

}  // namespace

FatalError readFailure(const LineSource& source, int status, std::string_view value) {
  std::string name(source.name());
  if (status == kStatusEndOfFile || status == errc::kEndOfFile) {
    return FatalError(errc::kEndOfFile, "READ", std::move(name), "end of file");
  }
  std::string cause = describe(status);
  if (value.size() > kShownValueLength) {
    cause.append(value.substr(0, kShownValueLength));
    cause += "...";
  } else {
    cause.append(value);
  }
  return FatalError(status, "READ", std::move(name), std::move(cause));
}

}  // namespace stotab
