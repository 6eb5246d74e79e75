#pragma once
// The text report and the HTML page of one evaluated wave function. Both write
// to any record target: the run's "stotab.out" and "stotab.htm", a file of any
// other name, or memory. The citation settings give the author lists and
// addresses of the reference blocks; the run uses the defaults.

#include <array>
#include <cstdint>
#include <string_view>

#include "model/data_keys.h"
#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "records/record_target.h"
#include "reports/citations.h"

namespace stotab {

// Writes the whole text report.
void writeTextReport(const WaveFunction& wf, const Evaluation& results,
                     const CitationSettings& citations, RecordTarget& report);

// Writes the whole page, in the layout for tabulated functions (keys below
// 100) or for database functions (keys of 100 and above).
void writePage(const WaveFunction& wf, const Evaluation& results,
               const CitationSettings& citations, RecordTarget& page);

// The index pages of the site that the pages link back to, in the folder
// above them: tabulated functions with nei up to 18, with nei 19 and above,
// and database functions.
inline constexpr std::string_view kFirstTabulatedIndex = "hf02-18.htm";
inline constexpr std::string_view kSecondTabulatedIndex = "hf19-54.htm";
inline constexpr std::string_view kDatabaseIndex = "hf_excit.htm";
inline constexpr std::array<std::string_view, 3> kIndexPages = {
    kFirstTabulatedIndex, kSecondTabulatedIndex, kDatabaseIndex};

// The index page that the page of `wf` links back to.
std::string_view indexPageOf(const WaveFunction& wf);

}  // namespace stotab
