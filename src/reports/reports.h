#pragma once
// The text report "stotab.out" and the HTML page "stotab.htm".

#include <memory>

#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "records/text_file.h"

namespace stotab {

// The page's file in the working directory.
inline constexpr char kPageFileName[] = "stotab.htm";

// Writes the whole text report into the already open report file.
void writeTextReport(const WaveFunction& wf, const Evaluation& results, TextFile& report);

// Open "stotab.htm" into `page` (the caller keeps it open until the end of the
// run) and write the page: the tabulated layout for keys below 100, the
// database layout otherwise.
void writeTabulatedPage(const WaveFunction& wf, const Evaluation& results,
                        std::unique_ptr<TextFile>& page);
void writeDatabasePage(const WaveFunction& wf, const Evaluation& results,
                       std::unique_ptr<TextFile>& page);

}  // namespace stotab
