#pragma once
// The published-table reader: one atom or ion in the text layout in which the
// published Hartree-Fock functions are distributed, read and checked against
// every rule the layout implies, and turned into a library entry's orbitals.
// Plain text in, plain data out (no I/O).
//
//   const TableRead read = readPublishedTable(text);
//   for (const ImportProblem& problem : read.problems) ... problem.line, problem.message
//   if (read.entry) ... read.entry->orbitals

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stotab {

// A term of an orbital: the basis function of its l block, with the orbital's
// coefficient. Numbers as the strict reader writes them ("-0.1833186").
struct ImportedTerm {
  std::int32_t nl = 0;
  std::string C;
  std::string alpha;
};

struct ImportedOrbital {
  std::int32_t nl = 0;
  std::int32_t occupation = 0;
  std::string energy;
  std::vector<ImportedTerm> terms;  // every basis function of the block, in file order
};

struct ImportedEntry {
  std::int32_t Z = 0;
  std::int32_t nei = 0;
  std::int32_t Nspin = 0;  // the term's multiplicity
  std::int32_t Ltot = 0;
  std::string term;  // "6D"
  // The published total, kinetic and potential energies.
  std::string E, T, V;
  std::vector<ImportedOrbital> orbitals;  // by n, then l
};

struct ImportProblem {
  std::int64_t line = 0;  // from 1
  std::string message;
  bool warning = false;  // true for what is read all the same (a misspelt name)
};

struct TableRead {
  // The entry, when no rule is broken.
  std::optional<ImportedEntry> entry;
  // In line order; every broken rule, and the warnings.
  std::vector<ImportProblem> problems;
};

TableRead readPublishedTable(std::string_view text);

}  // namespace stotab
