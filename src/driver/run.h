#pragma once
// One run of the tool in the working directory: read the selection, load,
// evaluate, report, write the page, close. Returns the exit status (0, or 1
// after a fatal report on standard error).

namespace stotab {

int runStotab();

}  // namespace stotab
