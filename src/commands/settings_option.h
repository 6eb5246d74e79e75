#pragma once
// The --config option of the commands that write pages: a TOML file of
// citation settings (see settings/citation_settings.h).

#include <string>
#include <string_view>

#include "reports/citations.h"

namespace CLI {
class App;
}

namespace stotab {

void addSettingsOption(CLI::App& command, std::string& file);

// The settings of `file` (the shipped ones when it is empty) into `settings`;
// false after "stotab COMMAND: FILE:LINE: message" on standard error.
bool readSettingsOption(const std::string& file, std::string_view command,
                        CitationSettings& settings);

}  // namespace stotab
