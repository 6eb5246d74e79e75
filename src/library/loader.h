#pragma once
// Finds the first entry of the library "stotab.src" that matches the selection
// and loads its orbital tables into the wave function, through the scratch file
// (opened by the caller, "stotab.tmp" in a run). An occupation mismatch and a
// missing entry are reported on the console and then in the text report;
// nothing the loader finds in the data stops the run, only the fatal read
// errors do (FatalError).

#include "model/wave_function.h"
#include "records/record_target.h"
#include "records/text_file.h"

namespace stotab {

// The library, which the loader opens by name in the working directory.
inline constexpr char kLibraryFileName[] = "stotab.src";

void loadWaveFunction(const AtomSelection& selection, WaveFunction& wf, RecordTarget& report,
                      TextFile& scratch, RecordTarget& console);

}  // namespace stotab
