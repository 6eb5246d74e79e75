#pragma once
// Finds the first entry of the library "stotab.src" that matches the selection
// and loads its orbital tables into the wave function, through the scratch file
// "stotab.tmp". An occupation mismatch and a missing entry are reported on the
// console and then in the text report; nothing the loader finds in the data stops
// the run, only the fatal read errors do (FatalError).

#include <memory>

#include "model/wave_function.h"
#include "records/text_file.h"

namespace stotab {

// The files the loader opens by name in the working directory.
inline constexpr char kLibraryFileName[] = "stotab.src";
inline constexpr char kScratchFileName[] = "stotab.tmp";

// `scratch` receives the opened scratch file; it stays open (owned by the
// caller) until the end of the run.
void loadWaveFunction(const AtomSelection& selection, WaveFunction& wf, TextFile& report,
                      std::unique_ptr<TextFile>& scratch);

}  // namespace stotab
