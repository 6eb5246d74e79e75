/*
 * Parses the file in one pass with the entry pointer as its state: null makes the next line that
 * is neither blank nor a comment a header, non-null sends lines to that entry's tables and terms.
 */
#include "library_entries.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace stotab::test {

std::vector<WaveFunction> readLibraryEntries(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<WaveFunction> entries;
  std::string line;
  std::getline(in, line);  // title
  WaveFunction* entry = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) {
      entry = nullptr;
      continue;
    }
    if (line[0] == 'c') continue;
    std::istringstream fields(line);
    if (entry == nullptr) {
      entries.emplace_back();
      // Growing the vector may move its elements, but it grows only while no pointer into it is
      // held.
      entry = &entries.back();
      double zz = 0.0;
      fields >> entry->nei >> entry->Nspin >> entry->Ltot >> zz >> entry->key;
      entry->Z = static_cast<std::int32_t>(zz);
    } else if (line[0] == '#') {
      WfTable& table = entry->tables.at(entry->mxtabs++);
      char hash = 0;
      fields >> hash >> table.occupation >> table.nl >> table.energy;
    } else {
      WfTable& table = entry->tables.at(entry->mxtabs - 1);
      StoTerm& term = table.terms.at(table.nterms++);
      fields >> term.nl >> term.C >> term.alpha;
    }
    // A line that runs out of fields also sets eof and is accepted; an unparsable field before the
    // end throws.
    if (!fields && !fields.eof()) throw std::runtime_error("unreadable line: " + line);
  }
  return entries;
}

}  // namespace stotab::test
