#pragma once
// The three entries the benchmarks time, each in a working directory of its
// own with "stotab.inp" and "stotab.src":
//   light: one electron in a 1s orbital of three terms;
//   heavy: the tests' 54-electron entry (11 closed shells, s, p and d bases
//          of 14, 13 and 11 terms shared by the orbitals of one l);
//   worst: 20 d orbitals of 50 terms, each orbital on exponents of its own
//          (bench/full_capacity_entry.py --basis distinct).
// The directories live until the program ends.

#include <filesystem>
#include <string>

#include "model/wave_function.h"

namespace stotab::bench {

enum class Case { Light, Heavy, Worst };

const char* nameOf(Case c);

// The working directory of the case, written on first use.
const std::filesystem::path& caseDirectory(Case c);

// The entry the tool selects there, as the tests' library reader reads it.
const WaveFunction& caseWaveFunction(Case c);

// One run of a program in `dir` with STOTAB_JOBS set to `jobs`, its output
// sent to /dev/null: its wall time. A failed run throws.
double runProcess(const std::string& program, const std::filesystem::path& dir, int jobs);

// The peak resident memory of such a run, in megabytes.
double peakMegabytes(const std::string& program, const std::filesystem::path& dir, int jobs);

}  // namespace stotab::bench
