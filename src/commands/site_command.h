#pragma once
// `stotab site LIBRARY OUTDIR [--config FILE] [--jobs N]`: the index pages and
// every entry's page and text report.

namespace CLI {
class App;
}

namespace stotab {

struct ChosenCommand;

void addSiteCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace stotab
