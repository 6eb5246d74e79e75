#pragma once
// A library of heavy entries as text: the tests' 54-electron entry (11
// orbitals on s, p and d bases of 14, 13 and 11 terms), once per key 101,
// 102, ... The benchmarks of `check` and `props` read it.

#include <string>

namespace stotab::bench {

std::string heavyLibrary(int entries);

}  // namespace stotab::bench
