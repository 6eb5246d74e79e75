#pragma once
// The text report and the HTML page of one evaluated wave function. Both write
// to any record target: the run's "stotab.out" and "stotab.htm", a file of any
// other name, or memory.

#include <string_view>

#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "records/record_target.h"

namespace stotab {

// Writes the whole text report.
void writeTextReport(const WaveFunction& wf, const Evaluation& results, RecordTarget& report);

// Writes the whole page, in the layout for tabulated functions (keys below
// 100) or for database functions (keys of 100 and above).
void writePage(const WaveFunction& wf, const Evaluation& results, RecordTarget& page);

// The index page of the site that the page links back to, in the folder
// above it: "hf02-18.htm" (tabulated, nei up to 18), "hf19-54.htm" (tabulated,
// nei 19 and above) or "hf_excit.htm" (database functions).
std::string_view indexPageOf(const WaveFunction& wf);

}  // namespace stotab
