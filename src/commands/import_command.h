#pragma once
// `stotab import FILE... [-o LIBRARY] [--key K] [--title TEXT]`: published
// tables (one atom or ion per file, "-" for standard input) checked and
// converted into one library, entries in the order of the files.

namespace CLI {
class App;
}

namespace stotab {

struct ChosenCommand;

void addImportCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace stotab
