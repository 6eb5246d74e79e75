#pragma once
// The library checker: every entry of a library read as the run without
// arguments reads it, and everything found wrong or doubtful in it, one finding
// per fault with its line. Plain data in (the library's lines), findings out.
//
//   WorkPool pool(defaultJobCount());
//   TextFile file("atoms.src", TextFile::Mode::Read);
//   checkLibrary(file, CheckOptions{}, pool, [](const CheckedEntry& entry) {
//     for (const Finding& finding : entry.findings) ... findingLine("atoms.src", &entry, finding)
//   });

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/entry_match.h"
#include "parallel/work_pool.h"
#include "records/line_source.h"

namespace stotab {

struct CheckOptions {
  double normTolerance = 1e-5;    // |1 - norm|, and |overlap| of two orbitals of equal l
  double virialTolerance = 1e-5;  // |V/T + 2|
};

// How far the report's total energy may be from the term's, relative.
inline constexpr double kTermEnergyTolerance = 1e-6;

// How far an s orbital's cusp ratio -R'(0) / (Z R(0)) may be from 1.
inline constexpr double kCuspTolerance = 0.1;

enum class Severity { Warning, Error };

struct Finding {
  Severity severity = Severity::Warning;
  // A stable identifier of the kind of finding: "norm", "unreadable", ...
  std::string code;
  std::int64_t line = 0;   // library line, from 1
  std::size_t column = 0;  // from 1; 0 when not known
  std::string message;
};

struct CheckedEntry {
  std::int64_t headerLine = 0;
  // The header, when it could be read; the entry's ion label ("Fe+2").
  std::optional<EntryHeader> header;
  std::string label;
  // In line order; on one line, in the order the checks ran.
  std::vector<Finding> findings;
};

struct LibraryCheck {
  std::vector<CheckedEntry> entries;  // in file order
  // Findings about the file as a whole (empty, no entries).
  std::vector<Finding> fileFindings;
};

// Checks every entry of a library as it is read: a few entries at a time are
// read and checked on `pool`, handed to `report` in file order, and dropped.
// Memory holds those entries and a few numbers of each entry gone by, so it
// hardly grows with the library. Returns the file's own findings (an empty
// file, no entries) and the number of entries. Nothing depends on the pool's
// thread count. The library is read once; a fault of the source (a refused
// read) is thrown, after the entries before it have been reported.
struct LibrarySummary {
  std::int64_t entries = 0;
  std::vector<Finding> fileFindings;
};
LibrarySummary checkLibrary(LineSource& library, const CheckOptions& options, WorkPool& pool,
                            const std::function<void(const CheckedEntry&)>& report);

// The same on a library held in memory, with every entry kept.
LibraryCheck checkLibrary(std::string_view text, const CheckOptions& options, WorkPool& pool);

// "Ar (nei 18, zz 18.0, key 2)"; "entry at line 5" for an unreadable header.
std::string entryName(const CheckedEntry& entry);

// "FILE:LINE: error: ENTRY: message"; without an entry, "FILE:LINE: error: message".
std::string findingLine(std::string_view file, const CheckedEntry* entry, const Finding& finding);

// "error" or "warning".
std::string_view severityText(Severity severity);

}  // namespace stotab
