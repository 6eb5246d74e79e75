#pragma once
// `stotab props LIBRARY (--select "NEI ZZ KEY" | --entry N | --all) ...`:
// an entry's properties (densities, momentum space, Compton profiles, form
// factors, moments) with its basis and the report's quantities, as JSON, CSV
// or aligned tables.

namespace CLI {
class App;
}

namespace stotab {

struct ChosenCommand;

void addPropsCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace stotab
