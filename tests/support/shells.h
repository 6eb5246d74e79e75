#pragma once
// A wave function with orbitals but no terms, from a configuration such as
// "1s2 2s2 2p6" (occupations may be negative), for tests of what depends on
// the shells alone.

#include <sstream>
#include <string>

#include "model/wave_function.h"

namespace stotab {

inline WaveFunction withShells(const std::string& configuration) {
  WaveFunction wf;
  std::istringstream shells(configuration);
  std::string shell;
  while (shells >> shell) {
    const std::size_t letter = shell.find_first_of("spdfg");
    const int n = std::stoi(shell.substr(0, letter));
    const int l = static_cast<int>(std::string("spdfg").find(shell[letter]));
    WfTable& table = wf.tables[wf.mxtabs++];
    table.nl = 10 * n + l;
    table.occupation = std::stoi(shell.substr(letter + 1));
  }
  return wf;
}

}  // namespace stotab
