#pragma once
// A file of given text opened for reading, and free-form requests on it whose
// outcome is rendered as text: the status and the destinations in order.

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/free_form.h"
#include "records/text_file.h"
#include "support/test_support.h"

namespace stotab::test {

// Destinations start at these values; a destination that still holds its start
// value is shown as "kept".
inline constexpr std::int32_t kUnsetInteger = -777;
inline constexpr double kUnsetReal = -777.25;

struct Outcome {
  int status = 0;
  std::string values;  // e.g. "2 26 kept": integers in decimal, reals shortest

  bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& outcome) {
  return os << "status " << outcome.status << ", values \"" << outcome.values << '"';
}

inline std::string shortest(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// One request on `file` for destinations of the given kinds: 'i' integer,
// 'r' real.
inline Outcome readRequest(LineSource& file, std::string_view kinds) {
  std::vector<std::int32_t> integers(kinds.size(), kUnsetInteger);
  std::vector<double> reals(kinds.size(), kUnsetReal);
  std::vector<ValueRef> destinations;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    if (kinds[k] == 'i') destinations.emplace_back(integers[k]);
    else destinations.emplace_back(reals[k]);
  }
  Outcome outcome;
  outcome.status = readValuesWithStatus(file, destinations);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    if (k > 0) outcome.values += ' ';
    if (kinds[k] == 'i') {
      outcome.values += integers[k] == kUnsetInteger ? "kept" : std::to_string(integers[k]);
    } else {
      outcome.values += reals[k] == kUnsetReal ? "kept" : shortest(reals[k]);
    }
  }
  return outcome;
}

class InputFile {
 public:
  explicit InputFile(std::string_view text) {
    writeFile(dir_ / "input.txt", text);
    file_ = std::make_unique<TextFile>((dir_ / "input.txt").string(), TextFile::Mode::Read);
  }

  TextFile& file() { return *file_; }
  Outcome read(std::string_view kinds) { return readRequest(*file_, kinds); }

 private:
  TempDir dir_;
  std::unique_ptr<TextFile> file_;
};

// One request on a fresh file holding `text`.
inline Outcome readOnce(std::string_view text, std::string_view kinds) {
  InputFile input(text);
  return input.read(kinds);
}

}  // namespace stotab::test
