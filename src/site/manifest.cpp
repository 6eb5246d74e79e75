/*
 * Writes the site's libraries and entries as one JSON document, in the order the caller passes
 * them and without sorting. The paths are rebuilt from the folder, the row's name and the suffixes
 * in entryOutputs, the same table the index page takes its links from, so both follow a change of
 * suffix. Missing values are written as null, so a reader finds the same keys in every entry; only
 * the plots object varies.
 */
#include "site/manifest.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "model/elements.h"
#include "model/labels.h"
#include "site/entry_outputs.h"
#include "site/html.h"

namespace stotab {

namespace {

using Json = nlohmann::ordered_json;

// An explicit null keeps the key in the document, so a missing energy cannot be taken for zero.
Json optionalNumber(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Text from the libraries as valid UTF-8: what is not becomes U+FFFD.
std::string utf8(std::string_view text) {
  // escapeHtml keeps valid UTF-8 and replaces the rest; its references undone.
  std::string out = escapeHtml(text);
  // The ampersand must come last. Library text "&lt;" arrives as "&amp;lt;" and has to end as
  // "&lt;"; undoing "&amp;" first would turn it into "<".
  for (const auto& [reference, character] :
       {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    // Stepping past the inserted character keeps it out of the next match: "&amp;amp;" becomes
    // "&amp;", not "&".
    for (std::size_t at = 0; (at = out.find(reference, at)) != std::string::npos; ++at)
      out.replace(at, std::string_view(reference).size(), character);
  }
  return out;
}

}  // namespace

std::string manifestJson(const std::vector<LibraryTitle>& libraries,
                         const std::vector<ManifestEntry>& entries, std::string_view folder) {
  Json document;
  document["schema_version"] = kSiteSchemaVersion;
  document["generator"] = "stotab";
  Json libs = Json::array();
  for (const LibraryTitle& library : libraries) {
    // "file" keeps the path as given, "name" only its last part. Both pass through utf8 because
    // dump throws on strings that are not valid UTF-8.
    libs.push_back({{"file", utf8(library.name)},
                    {"name", utf8(std::filesystem::path(library.name).filename().string())},
                    {"title", utf8(library.title)}});
  }
  document["libraries"] = std::move(libs);
  Json list = Json::array();
  for (const ManifestEntry& entry : entries) {
    const IndexRow& row = entry.row;
    const std::string base = std::string(folder) + "/" + row.name;
    Json files;
    // Created as an object so that an entry without plots gets {} and not null.
    Json plots = Json::object();
    for (const EntryOutput& output : entryOutputs()) {
      // Only the JSON and the plots are optional; the other kinds count as written for every
      // entry.
      const bool written = output.kind == EntryOutputKind::kJson   ? row.json
                           : output.kind == EntryOutputKind::kPlot ? row.plots
                                                              : true;
      const std::string path = base + std::string(output.suffix);
      switch (output.kind) {
        case EntryOutputKind::kModernPage: files["page"] = path; break;
        case EntryOutputKind::kLegacyPage: files["legacy_page"] = path; break;
        case EntryOutputKind::kReport: files["report"] = path; break;
        case EntryOutputKind::kJson: files["json"] = written ? Json(path) : Json(nullptr); break;
        case EntryOutputKind::kPlot: {
          if (!written) break;
          // Drops the suffix's first character and everything from the first dot, then turns
          // hyphens into underscores: "-a-b.svg" would give "a_b".
          std::string key(output.suffix.substr(1, output.suffix.find('.') - 1));
          for (char& c : key) c = c == '-' ? '_' : c;
          plots[key] = path;
          break;
        }
      }
    }
    files["plots"] = std::move(plots);
    files["index_page"] = entry.indexPage;
    const std::string_view name = elementName(row.Z);
    // The charge is widened to 64 bits before the subtraction, so it cannot overflow: Z 26 with 25
    // electrons gives 1. "report_differs" is also false when either energy is missing, so false
    // alone does not mean that they agree.
    list.push_back({
        {"name", row.name},
        {"label", utf8(row.label)},
        {"element", utf8(elementLabel(row.Z))},
        {"element_name", name.empty() ? Json(nullptr) : Json(std::string(name))},
        {"Z", row.Z},
        {"charge", static_cast<std::int64_t>(row.Z) - row.nei},
        {"electrons", row.nei},
        {"key", row.key},
        {"library", utf8(std::filesystem::path(row.library).filename().string())},
        {"entry", entry.number},
        {"line", entry.headerLine},
        {"configuration", entry.configuration},
        {"term", {{"symbol", entry.termSymbol}, {"Nspin", row.Nspin}, {"L", row.Ltot}}},
        {"energies",
         {{"unit", "hartree"},
          {"term_total", optionalNumber(row.termEnergy)},
          {"report_total", optionalNumber(row.totalEnergy)},
          {"report_kinetic", optionalNumber(row.kineticEnergy)},
          {"report_potential", optionalNumber(row.potentialEnergy)},
          {"report_virial_ratio", optionalNumber(row.virialRatio)},
          {"report_differs", reportDiffers(row)}}},
        {"files", std::move(files)},
    });
  }
  document["entries"] = std::move(list);
  return document.dump(2) + "\n";
}

}  // namespace stotab
