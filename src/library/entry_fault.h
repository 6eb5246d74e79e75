#pragma once
// What the readers of the library tell about a place in it: a fault that stops
// an entry from being read, and the lines of a loaded orbital.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stotab {

// What kind of fault it is, for readers that tell them apart.
enum class FaultKind {
  Unreadable,         // a value that cannot be read, or a line or header cut short
  Capacity,           // more orbitals, or more terms after one orbital, than a wave function holds
  TermBeforeOrbital,  // a term line before the entry's first orbital line
  Unclosed,           // the end of the file before the blank line that ends the entry
  EmptyFile,          // no title line
};

// Something in the library that the run cannot read past.
struct EntryFault {
  int number = 0;          // the errc number of the run's fatal report
  std::int64_t line = 0;   // library line, from 1
  std::size_t column = 0;  // from 1; 0 when not known
  std::string message;
  // Whether the run without arguments stops here with a fatal report (true),
  // or ends its search quietly as if no entry matched (an unreadable header).
  bool fatalInRun = true;
  FaultKind kind = FaultKind::Unreadable;
};

// The line numbers of one loaded orbital: its orbital line and its term lines.
struct OrbitalLines {
  std::int64_t orbital = 0;
  std::vector<std::int64_t> terms;
};

}  // namespace stotab
