#pragma once
// The modern page of one entry, NAME.html beside its legacy page NAME.htm:
// HTML5 in UTF-8 with a viewport, titled by the entry, with its own
// configuration and term, the report's energies, every orbital's expansion
// (f and beyond included) in tables that scroll inside their box on a narrow
// screen, the orbital energies and moments, the atom's expectation values,
// the orthogonality tests, the checks' findings, the plots, and links to the
// legacy page, the report, the JSON and the index page.

#include <string>

#include "site/entry_outputs.h"

namespace stotab {

// The page of a site entry (entry.site is set).
std::string entryPageHtml(const EvaluatedEntry& entry);

}  // namespace stotab
