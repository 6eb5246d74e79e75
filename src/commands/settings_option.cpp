/*
 * Declares --config and loads the citation settings it names, turning a refused file into a
 * message and a false result instead of an exception.
 */
#include "commands/settings_option.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "settings/citation_settings.h"

namespace stotab {

void addSettingsOption(CLI::App& command, std::string& file) {
  command.add_option("--config", file, "citation settings in TOML (see the README)")
      ->type_name("FILE");
}

bool readSettingsOption(const std::string& file, std::string_view command,
                        CitationSettings& settings) {
  if (file.empty()) return true;
  try {
    settings = readCitationSettings(file);
    return true;
  } catch (const SettingsError& error) {
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "stotab %.*s: %s\n", static_cast<int>(command.size()), command.data(),
                 error.what());
    return false;
  }
}

}  // namespace stotab
