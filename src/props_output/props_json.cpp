#include "props_output/props_json.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "model/labels.h"
#include "model/orbital_pairs.h"
#include "props_output/grid_sections.h"

namespace stotab {

namespace {

using Json = nlohmann::ordered_json;

constexpr auto kReplace = Json::error_handler_t::replace;

Json numbers(std::span<const double> values) {
  Json array = Json::array();
  for (double value : values) array.push_back(value);
  return array;
}

Json basisJson(const WaveFunction& wf, const Properties& properties) {
  Json orbitals = Json::array();
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    Json terms = Json::array();
    for (int t = 0; t < termCount(table); ++t) {
      const StoTerm& term = table.terms[t];
      terms.push_back(
          {{"nl", term.nl}, {"n", principalOf(term.nl)}, {"C", term.C}, {"alpha", term.alpha}});
    }
    orbitals.push_back({{"label", orbitalLabel(table.nl)},
                        {"nl", table.nl},
                        {"n", principalOf(table.nl)},
                        {"l", angularOf(table.nl)},
                        {"occupation", table.occupation},
                        {"energy", table.energy},
                        {"core", properties.orbitals[i].core},
                        {"terms", std::move(terms)}});
  }
  return orbitals;
}

Json reportJson(const WaveFunction& wf, const Evaluation& results) {
  Json orbitals = Json::array();
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const RadialMoments& m = results.moments[i];
    orbitals.push_back({{"norm", m.norm},
                        {"mean_inv_r2", m.meanInvR2},
                        {"mean_inv_r", m.meanInvR},
                        {"mean_r", m.meanR},
                        {"mean_r2", m.meanR2},
                        {"kinetic", m.kinetic},
                        {"nuclear_attraction", m.nuclearAttraction}});
  }
  Json overlaps = Json::array();
  forEachEqualLPair(wf, [&](int k, int i) {
    overlaps.push_back({{"orbitals", {k + 1, i + 1}}, {"value", results.overlap[k][i]}});
  });
  const EnergySummary& e = results.energy;
  return {{"orbitals", std::move(orbitals)},   {"total_energy", e.totalEnergy},
          {"kinetic_energy", e.kineticEnergy}, {"potential_energy", e.potentialEnergy},
          {"virial_ratio", e.virialRatio},     {"overlaps", std::move(overlaps)}};
}

Json momentsJson(const Properties& properties) {
  Json rPowers = Json::array(), pPowers = Json::array();
  for (int k = kMinRPower; k <= kMaxRPower; ++k) rPowers.push_back(k);
  for (int k = kMinPPower; k <= kMaxPPower; ++k) pPowers.push_back(k);
  Json orbitals = Json::array();
  for (const OrbitalProperties& orbital : properties.orbitals) {
    Json values = {{"r", numbers(orbital.meanRPower)},
                   {"p", numbers(orbital.meanPPower)},
                   {"density_at_nucleus", orbital.densityAtNucleus}};
    if (orbital.cuspRatio) values["cusp_ratio"] = *orbital.cuspRatio;
    orbitals.push_back(std::move(values));
  }
  return {{"r_powers", std::move(rPowers)},
          {"p_powers", std::move(pPowers)},
          {"total",
           {{"r", numbers(properties.meanRPower)},
            {"p", numbers(properties.meanPPower)},
            {"density_at_nucleus", properties.densityAtNucleus},
            {"cusp_ratio", properties.cuspRatio}}},
          {"orbitals", std::move(orbitals)}};
}

// The grid, the totals by name, and (where the section has them) "orbitals":
// each per-orbital quantity as one array per orbital, in orbital order.
Json gridJson(const GridSection& section) {
  Json object;
  if (section.section == PropsSection::kFormFactor) {
    object["variable"] = section.variable;
    object["unit"] = section.variable == "q" ? "1/bohr" : "1/angstrom";
  }
  object[std::string(section.variable)] = numbers(section.points);
  Json perOrbital = Json::object();
  for (const GridColumn& column : section.columns) {
    const std::string name(column.name);
    if (column.orbital < 0) {
      object[name] = numbers(column.values);
    } else {
      if (!perOrbital.contains(name)) perOrbital[name] = Json::array();
      perOrbital[name].push_back(numbers(column.values));
    }
  }
  if (!perOrbital.empty()) object["orbitals"] = std::move(perOrbital);
  return object;
}

bool isScalar(const Json& value) { return !value.is_object() && !value.is_array(); }

// Objects of at most this many plain values (a term, a header) take one line.
constexpr std::size_t kOneLineMembers = 5;

// Arrays of plain values (the grids and the values on them) and small
// objects of plain values take one line.
bool oneLine(const Json& value) {
  if (value.is_array()) return std::all_of(value.begin(), value.end(), isScalar);
  return value.size() <= kOneLineMembers && std::all_of(value.begin(), value.end(), isScalar);
}

// `value` as text for people and programs alike: objects and arrays one
// member a line, indented by two per level, except those that oneLine keeps
// together. Scalars as nlohmann writes them.
void appendJson(std::string& text, const Json& value, std::size_t level) {
  const std::string inner((level + 1) * 2, ' ');
  if (isScalar(value) || oneLine(value)) {
    text += value.dump(-1, ' ', false, kReplace);
  } else if (value.is_object()) {
    text += "{\n";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) text += ",\n";
      first = false;
      text += inner + Json(key).dump(-1, ' ', false, kReplace) + ": ";
      appendJson(text, member, level + 1);
    }
    text += "\n" + std::string(level * 2, ' ') + "}";
  } else {
    text += "[\n";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) text += ",\n";
      text += inner;
      appendJson(text, value[i], level + 1);
    }
    text += "\n" + std::string(level * 2, ' ') + "]";
  }
}

}  // namespace

nlohmann::ordered_json propsEntryJson(const PropsEntry& entry, const PropsContent& content) {
  const WaveFunction& wf = *entry.wf;
  const Properties& properties = *entry.properties;
  std::int64_t electrons = 0;
  for (int i = 0; i < orbitalCount(wf); ++i) electrons += wf.tables[i].occupation;

  Json json;
  json["entry"] = entry.number;
  json["line"] = entry.line;
  json["header"] = {{"nei", entry.header.nei},
                    {"Nspin", entry.header.Nspin},
                    {"Ltot", entry.header.Ltot},
                    {"zz", entry.header.zz},
                    {"key", entry.header.key}};
  json["selection"] = {
      {"nei", entry.selection.nei}, {"zz", entry.selection.zz}, {"key", entry.selection.key}};
  json["Z"] = wf.Z;
  json["ion"] = ionLabel(wf);
  json["configuration"] = configurationText(wf);
  json["electrons"] = electrons;
  json["orbitals"] = basisJson(wf, properties);
  if (entry.evaluation != nullptr) {
    json["report"] = reportJson(wf, *entry.evaluation);
  } else {
    json["report"] = nullptr;
    json["report_error"] = entry.evaluationProblem;
  }
  Json sections = Json::object();
  if (content.has(PropsSection::kMoments)) sections["moments"] = momentsJson(properties);
  for (const GridSection& section : gridSections(properties, content)) {
    sections[std::string(kPropsSectionNames[static_cast<std::size_t>(section.section)])] =
        gridJson(section);
  }
  json["properties"] = std::move(sections);
  return json;
}

std::string propsJsonText(const nlohmann::ordered_json& value) {
  std::string text;
  appendJson(text, value, 0);
  return text + "\n";
}

std::string propsJsonStart(std::string_view library) {
  const Json version = kPropsSchemaVersion;
  // The file's name only: a site published from a build folder shows none of its paths.
  const Json name = std::filesystem::path(library).filename().string();
  return "{\n  \"schema_version\": " + version.dump() +
         ",\n  \"library\": " + name.dump(-1, ' ', false, kReplace) + ",\n  \"entries\": [";
}

std::string propsJsonEntryText(const PropsEntry& entry, const PropsContent& content, bool first) {
  std::string text = first ? "\n    " : ",\n    ";
  appendJson(text, propsEntryJson(entry, content), 2);
  return text;
}

std::string propsJsonEnd(bool anyEntries) { return anyEntries ? "\n  ]\n}\n" : "]\n}\n"; }

std::string propsJsonDocument(std::string_view library, const PropsEntry& entry,
                              const PropsContent& content) {
  return propsJsonStart(library) + propsJsonEntryText(entry, content, true) + propsJsonEnd(true);
}

}  // namespace stotab
