#pragma once
// The files written for one library entry, beside each other in one folder:
// NAME.htm, the page, and NAME.out, the text report, each with the bytes that
// the run in the working directory writes to "stotab.htm" and "stotab.out"
// for the entry's selection. Further outputs are added to entryOutputs(); the
// site writes each of them for every entry and links it from the index row.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "reports/citations.h"

namespace stotab {

class WorkPool;

// An entry loaded and evaluated: what its outputs are written from.
struct EvaluatedEntry {
  const WaveFunction& wf;
  const Evaluation& results;
  // The selection of the run that writes these bytes, and the sum of the
  // occupations loaded: a mismatch is the text report's first line.
  AtomSelection selection;
  std::int32_t nsum = 0;
  const CitationSettings& citations;
};

struct EntryOutput {
  std::string_view suffix;    // after the entry's name: ".htm"
  std::string_view linkText;  // the link in the entry's index row: "page"
  std::string (*render)(const EvaluatedEntry& entry);
};

// Every output of an entry, in the order of the links of its index row.
std::span<const EntryOutput> entryOutputs();

// Evaluates a loaded entry as the run does (its factorial messages are not
// shown); throws FatalError when the run would stop, e.g. for a zero base
// raised to a negative power. The evaluation shares its larger work out on
// `pool` (may be null; called from a task of the pool, it nests there).
std::unique_ptr<Evaluation> evaluateEntry(const WaveFunction& wf, WorkPool* pool);

}  // namespace stotab
