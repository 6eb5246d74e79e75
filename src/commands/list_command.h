#pragma once
// `stotab list LIBRARY [--json]`: one row per library entry.

namespace CLI {
class App;
}

namespace stotab {

struct ChosenCommand;

void addListCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace stotab
