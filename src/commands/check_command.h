#pragma once
// `stotab check LIBRARY... [--json] [--norm-tolerance X] [--virial-tolerance Y]
// [--jobs N]`: every fault and every doubtful function of the libraries, one
// finding per line in the form compilers use, then a summary.

namespace CLI {
class App;
}

namespace stotab {

struct ChosenCommand;

void addCheckCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace stotab
