/*
 * Turns the text of a settings file into citation settings and the site's output choices. The
 * citation parser goes over the text first, then toml++ parses it again, and the site table, if
 * there is one, is read over the struct's defaults. Everything this code itself rejects ends in
 * one function that throws SettingsError with the file's name and, where it is known, the line.
 */
#include "settings/site_settings.h"

#include <toml++/toml.h>

namespace stotab {

namespace {

[[noreturn]] void refuse(std::string_view fileName, const toml::source_region& where,
                         const std::string& message) {
  std::string text(fileName);
  // toml++ counts lines from 1, so 0 marks a node without a source position; the message then
  // carries the file name alone.
  if (where.begin.line > 0) text += ":" + std::to_string(where.begin.line);
  throw SettingsError(text + ": " + message);
}

void readSiteTable(const toml::node& node, std::string_view fileName,
                   SiteOutputSettings& outputs) {
  const toml::table* table = node.as_table();
  if (table == nullptr) refuse(fileName, node.source(), "key 'site' must be a table");
  for (auto&& [key, value] : *table) {
    const std::string name = "site." + std::string(key.str());
    // At most one of the two pointers is set. The key picks its field here and the value's type is
    // checked below, so a new key of either type needs just one more line in its chain.
    bool* flag = key.str() == "json"            ? &outputs.json
                 : key.str() == "json_orbitals" ? &outputs.jsonOrbitals
                 : key.str() == "plots"         ? &outputs.plots
                                                : nullptr;
    std::optional<SiteOutputSettings::GridText>* grid = key.str() == "r_grid"   ? &outputs.rGrid
                                                        : key.str() == "p_grid" ? &outputs.pGrid
                                                        : key.str() == "s_grid" ? &outputs.sGrid
                                                                                : nullptr;
    if (flag != nullptr) {
      const auto* boolean = value.as_boolean();
      if (boolean == nullptr) refuse(fileName, value.source(), "key '" + name + "' must be true or false");
      *flag = boolean->get();
    } else if (grid != nullptr) {
      // The text is kept unparsed, with its line, so that a later complaint about the grid can
      // still point into the file.
      const auto* text = value.as_string();
      if (text == nullptr)
        refuse(fileName, value.source(), "key '" + name + "' must be a grid FROM:TO:N[:log] in quotes");
      *grid = SiteOutputSettings::GridText{text->get(), value.source().begin.line};
    } else {
      refuse(fileName, key.source(), "unknown key '" + name + "'");
    }
  }
}

}  // namespace

SiteSettings parseSiteSettings(std::string_view text, std::string_view fileName) {
  SiteSettings settings;
  // The citations first: they check that the file is ASCII text and TOML.
  settings.citations = parseCitationSettings(text, fileName);
  const toml::table root = toml::parse(text, fileName);
  if (const toml::node* site = root.get(kSiteTable)) readSiteTable(*site, fileName, settings.outputs);
  return settings;
}

SiteSettings readSiteSettings(const std::filesystem::path& file) {
  return parseSiteSettings(readSettingsFile(file), file.string());
}

}  // namespace stotab
