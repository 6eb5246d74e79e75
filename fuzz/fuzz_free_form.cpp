// The free-form reader and the line readers on arbitrary text, with
// destination lists chosen by the first two bytes. Every request must end with
// a status the reader documents; the fatal forms must throw FatalError.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_scratch.h"
#include "core/fatal.h"
#include "records/free_form.h"
#include "records/text_file.h"

using namespace stotab;

namespace {

bool knownStatus(int status) {
  return status == 0 || status == kStatusEndOfFile ||
         (status >= errc::kEndOfFile && status <= errc::kValuesPastLimit);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned shape = data[0];
  const unsigned kinds = data[1];
  fuzz::writeScratchFile("values.txt", data + 2, size - 2);

  std::int32_t integers[8] = {};
  double reals[8] = {};
  std::vector<ValueRef> destinations;
  const unsigned count = 1 + shape % 8;
  for (unsigned i = 0; i < count; ++i) {
    if ((kinds >> i) & 1u) destinations.emplace_back(reals[i]);
    else destinations.emplace_back(integers[i]);
  }

  {
    TextFile file("values.txt", TextFile::Mode::Read);
    unsigned mode = shape >> 3;
    Field80 field{};
    char first = ' ';
    // Each request consumes at least one line, so this ends with the file.
    for (;;) {
      int status = 0;
      switch (mode % 4) {
        case 0:
        case 1: status = readValuesWithStatus(file, destinations); break;
        case 2: status = readWholeLineWithStatus(file, field); break;
        default: status = readSplitLineWithStatus(file, first, field); break;
      }
      if (!knownStatus(status)) std::abort();
      if (status == kStatusEndOfFile) break;
      mode = mode / 4 + kinds;
    }
  }

  {
    TextFile file("values.txt", TextFile::Mode::Read);
    try {
      for (;;) readValues(file, {destinations[0], destinations[count - 1]});
    } catch (const FatalError& error) {
      if (error.operation() != "READ" || error.file() != "values.txt") std::abort();
    }
  }
  return 0;
}
