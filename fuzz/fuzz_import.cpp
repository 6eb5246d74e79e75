// The published-table reader on arbitrary text: it must end without a
// sanitizer report, name lines of the text only, and whenever it reads an
// entry, the library made of it must load back as that entry: every orbital
// with its occupation, energy and terms, the occupations adding up to nei.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/library_text.h"
#include "import/published_table.h"
#include "library/library_scan.h"
#include "records/line_source.h"
#include "records/strict_number.h"

using namespace stotab;

namespace {

// Stops the run with the line of the property that does not hold.
#define require(condition) requireAt((condition), __LINE__)
void requireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_import.cpp:%d: property does not hold\n", line);
  std::abort();
}

double number(const std::string& text) {
  const auto value = readStrictReal(text);
  require(value.has_value());
  return value->value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int64_t lines = 1 + static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
  const TableRead read = readPublishedTable(text);
  for (const ImportProblem& problem : read.problems) {
    require(problem.line >= 1 && problem.line <= lines && !problem.message.empty());
  }
  if (!read.entry) return 0;
  const ImportedEntry& entry = *read.entry;
  const std::string library = importedLibrary({entry}, 2, "fuzz");
  TextLines source(library);
  const std::vector<LibraryEntry> scanned = scanLibrary(source);
  require(scanned.size() == 1 && !scanned[0].fault);
  const WaveFunction& wf = *scanned[0].wf;
  require(scanned[0].header.nei == entry.nei && scanned[0].nsum == entry.nei);
  require(scanned[0].header.Nspin == entry.Nspin && scanned[0].header.Ltot == entry.Ltot);
  require(static_cast<std::size_t>(wf.mxtabs) == entry.orbitals.size());
  for (std::size_t i = 0; i < entry.orbitals.size(); ++i) {
    const ImportedOrbital& orbital = entry.orbitals[i];
    const WfTable& table = wf.tables[i];
    require(table.nl == orbital.nl && table.occupation == orbital.occupation);
    require(table.energy == number(orbital.energy));
    require(static_cast<std::size_t>(table.nterms) == orbital.terms.size());
    for (std::size_t j = 0; j < orbital.terms.size(); ++j) {
      require(table.terms[j].nl == orbital.terms[j].nl);
      require(table.terms[j].C == number(orbital.terms[j].C));
      require(table.terms[j].alpha == number(orbital.terms[j].alpha));
    }
  }
  return 0;
}
