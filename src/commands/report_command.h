#pragma once
// `stotab report LIBRARY (--select "NEI ZZ KEY" | --entry N) [-o DIR]
// [--config FILE]`: one entry's text report and page, named as on the site.

namespace CLI {
class App;
}

namespace stotab {

struct ChosenCommand;

void addReportCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace stotab
