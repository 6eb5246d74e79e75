// The JSON, CSV and tables of an entry's properties: what each holds, that
// every value reads back to the bits computed, the document written in pieces
// equal to one dump, the CSV's one-grid rule, and the names of values that
// are not finite.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "numerics/evaluation.h"
#include "numerics/silent_diagnostics.h"
#include "props_output/non_finite.h"
#include "props_output/props_csv.h"
#include "props_output/props_json.h"
#include "props_output/props_table.h"
#include "sample_wave_functions.h"

namespace stotab {
namespace {

using Json = nlohmann::json;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

PropsContent contentOf(std::initializer_list<PropsSection> sections) {
  PropsContent content;
  for (PropsSection section : sections) content.add(section);
  return content;
}

// A lithium-like entry: 1s and 2s on one basis, a 2p of its own, on grids of
// three points, evaluated as the report evaluates it.
struct Fixture {
  explicit Fixture(WaveFunction function, PropsContent asked = PropsContent::all())
      : wf(function), content(asked) {
    PropertyRequest request = propertyRequestFor(content);
    request.rGrid = {0.0, 0.5, 4.0};
    request.pGrid = {1e-3, 1.0, 8.0};
    request.sGrid = {0.0, 0.25, 1.5};
    properties = computeProperties(wf, request);
    SilentDiagnostics silent;
    evaluateWaveFunction(wf, evaluation, silent);
    entry = {3, 17, {wf.nei, 2, 0, 3.0, 2}, {wf.nei, 3.0, 2}, &wf, &evaluation, {}, &properties};
  }
  WaveFunction wf;
  PropsContent content;
  Properties properties;
  Evaluation evaluation{};
  PropsEntry entry;
};

WaveFunction lithium() {
  WaveFunction wf = test::makeWaveFunction(3, {{10, 2, {{10, 0.95, 2.7}, {20, 0.05, 1.1}}},
                                               {20, 1, {{10, -0.25, 2.7}, {20, 1.02, 1.1}}},
                                               {21, 0, {{21, 1.0, 0.9}}}});
  wf.tables[0].energy = -2.4777;
  wf.tables[1].energy = -0.1963;
  wf.tables[2].energy = -0.1286;
  return wf;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::vector<double> fieldsOf(const std::string& line) {
  std::vector<double> values;
  std::istringstream stream(line);
  for (std::string field; std::getline(stream, field, ',');)
    values.push_back(std::strtod(field.c_str(), nullptr));
  return values;
}

TEST(PropsCsv, OneEntryHasEveryColumnOfItsGridAndTheComputedBits) {
  const Fixture li(lithium(), contentOf({PropsSection::kDensity, PropsSection::kOrbitals}));
  const std::vector<std::string> lines = linesOf(propsCsv(li.entry, li.content));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "r,rho,rho_prime,rho_second,laplacian,tau,radial_distribution,rho_core,rho_valence,"
            "R_1s,R_2s,R_2p,dR_1s,dR_2s,dR_2p,d2R_1s,d2R_2s,d2R_2p");
  const DensityProfile& d = li.properties.density;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::vector<double> row = fieldsOf(lines[i + 1]);
    ASSERT_EQ(row.size(), 18u);
    const std::vector<double> expected = {li.properties.r[i],
                                          d.density[i],
                                          d.densityDerivative[i],
                                          d.densitySecondDerivative[i],
                                          d.laplacian[i],
                                          d.kineticEnergyDensity[i],
                                          d.radialDistribution[i],
                                          d.coreDensity[i],
                                          d.valenceDensity[i],
                                          li.properties.orbitals[0].radial[i],
                                          li.properties.orbitals[1].radial[i],
                                          li.properties.orbitals[2].radial[i]};
    for (std::size_t c = 0; c < expected.size(); ++c)
      EXPECT_EQ(bitsOf(row[c]), bitsOf(expected[c])) << i << "," << c;
    EXPECT_EQ(bitsOf(row[17]), bitsOf(li.properties.orbitals[2].radialSecondDerivative[i]));
  }
  // The Laplacian at the cusp is -infinity, written so.
  EXPECT_EQ(lines[1].rfind("0,", 0), 0u);
  EXPECT_EQ(fieldsOf(lines[1])[4], -std::numeric_limits<double>::infinity());
  EXPECT_NE(lines[1].find(",-inf,"), std::string::npos);
}

TEST(PropsCsv, EveryEntryRowsLeadWithTheEntryAndHoldTheTotals) {
  const Fixture li(lithium(), contentOf({PropsSection::kMomentum, PropsSection::kCompton}));
  EXPECT_EQ(propsCsvEveryEntryHeader(li.entry, li.content), "entry,nei,zz,key,p,n,J\n");
  const std::vector<std::string> rows = linesOf(propsCsvEveryEntryRows(li.entry, li.content));
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].rfind("3,3,3.0,2,", 0), 0u) << rows[i];
    const std::vector<double> row = fieldsOf(rows[i]);
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(bitsOf(row[5]), bitsOf(li.properties.momentum.density[i]));
    EXPECT_EQ(bitsOf(row[6]), bitsOf(li.properties.momentum.compton[i]));
  }
}

TEST(PropsCsv, HoldsOneGrid) {
  using S = PropsSection;
  const struct {
    std::initializer_list<PropsSection> sections;
    bool everyEntry;
    const char* problem;  // empty: can be written
  } cases[] = {
      {{S::kDensity, S::kOrbitals}, false, ""},
      {{S::kMomentum, S::kCompton}, true, ""},
      {{S::kFormFactor}, false, ""},
      {{S::kDensity, S::kFormFactor},
       false,
       "a CSV holds one grid: density and orbitals (r), momentum and compton (p), or formfactor (s "
       "or q)"},
      {{S::kMoments}, false, "moments is not on a grid: use --format json or table"},
      {{S::kDensity, S::kReport}, false, "report is not on a grid: use --format json or table"},
      {{S::kOrbitals},
       true,
       "orbitals has per-orbital columns only: a CSV of every entry holds the totals"},
      {{}, false, "nothing on a grid to write"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> problem = propsCsvProblem(contentOf(c.sections), c.everyEntry);
    EXPECT_EQ(problem.value_or(""), c.problem);
  }
}

TEST(PropsJson, EntryCarriesTheBasisAsReadTheReportAndTheSectionsAsked) {
  const Fixture li(lithium(), contentOf({PropsSection::kMoments, PropsSection::kFormFactor}));
  const Json json = Json::parse(propsEntryJson(li.entry, li.content).dump());
  EXPECT_EQ(json["entry"], 3);
  EXPECT_EQ(json["line"], 17);
  EXPECT_EQ(json["ion"], "Li");
  EXPECT_EQ(json["configuration"], "1s2 2s1 2p0");
  EXPECT_EQ(json["electrons"], 3);
  ASSERT_EQ(json["orbitals"].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Json& orbital = json["orbitals"][i];
    EXPECT_EQ(orbital["nl"], li.wf.tables[i].nl);
    EXPECT_EQ(bitsOf(orbital["energy"].get<double>()), bitsOf(li.wf.tables[i].energy));
    for (int t = 0; t < termCount(li.wf.tables[i]); ++t) {
      EXPECT_EQ(bitsOf(orbital["terms"][t]["C"].get<double>()), bitsOf(li.wf.tables[i].terms[t].C));
      EXPECT_EQ(bitsOf(orbital["terms"][t]["alpha"].get<double>()),
                bitsOf(li.wf.tables[i].terms[t].alpha));
    }
  }
  EXPECT_EQ(json["orbitals"][0]["core"], true);  // lithium's helium core
  EXPECT_EQ(json["orbitals"][1]["core"], false);
  EXPECT_EQ(bitsOf(json["report"]["total_energy"].get<double>()),
            bitsOf(li.evaluation.energy.totalEnergy));
  EXPECT_EQ(json["report"]["overlaps"],
            Json::parse(R"([{"orbitals": [1, 2], "value": )" +
                        Json(li.evaluation.overlap[0][1]).dump() + "}]"));

  const Json& properties = json["properties"];
  EXPECT_EQ(properties.size(), 2u);  // moments and formfactor only
  const Json& moments = properties["moments"];
  EXPECT_EQ(moments["p_powers"], Json::parse("[-2, -1, 0, 1, 2, 3, 4]"));
  EXPECT_EQ(bitsOf(moments["total"]["p"][4].get<double>()), bitsOf(li.properties.meanPPower[4]));
  EXPECT_TRUE(moments["orbitals"][1].contains("cusp_ratio"));
  EXPECT_FALSE(moments["orbitals"][2].contains("cusp_ratio"));  // not an s orbital
  const Json& f = properties["formfactor"];
  EXPECT_EQ(f["variable"], "s");
  EXPECT_EQ(f["unit"], "1/angstrom");
  ASSERT_EQ(f["orbitals"]["f"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bitsOf(f["f0"][i].get<double>()), bitsOf(li.properties.formFactor.total[i]));
    EXPECT_EQ(bitsOf(f["orbitals"]["f"][2][i].get<double>()),
              bitsOf(li.properties.orbitals[2].formFactor[i]));
  }
}

TEST(PropsJson, UndefinedValuesAreNullAndAStoppedEvaluationLeavesTheReportNull) {
  // A negative exponent leaves the 2s undefined.
  Fixture broken(test::makeWaveFunction(3, {{10, 2, {{10, 1.0, 2.7}}}, {20, 1, {{20, 1.0, -1.1}}}}),
                 contentOf({PropsSection::kCompton}));
  broken.entry.evaluation = nullptr;
  broken.entry.evaluationProblem = "zero raised to the negative power -1";
  const Json json = Json::parse(propsEntryJson(broken.entry, broken.content).dump());
  EXPECT_EQ(json["report"], nullptr);
  EXPECT_EQ(json["report_error"], "zero raised to the negative power -1");
  EXPECT_EQ(json["properties"]["compton"]["J"], Json::parse("[null, null, null]"));
  EXPECT_EQ(json["properties"]["compton"]["orbitals"]["J"][1], Json::parse("[null, null, null]"));
  EXPECT_TRUE(json["properties"]["compton"]["orbitals"]["J"][0][0].is_number());

  EXPECT_EQ(nonFiniteValues(broken.entry, broken.content, false),
            (std::vector<std::string>{"J is nan at 3 of 3 points (the first at p = 0.001)",
                                      "J_2s is nan at 3 of 3 points (the first at p = 0.001)"}));
}

// Objects one member a line; arrays of plain values and objects of up to
// five plain values on one line.
TEST(PropsJson, LayoutKeepsGridsAndTermsOnOneLine) {
  const nlohmann::ordered_json value = nlohmann::ordered_json::parse(
      R"({"a": [1, 2.5, null], "b": [{"c": "x"}, [[1], [2]]], "d": {}, "e": {"1": 1, "2": 2, "3": 3, "4": 4, "5": 5, "6": 6}})");
  EXPECT_EQ(propsJsonText(value),
            "{\n"
            "  \"a\": [1,2.5,null],\n"
            "  \"b\": [\n"
            "    {\"c\":\"x\"},\n"
            "    [\n"
            "      [1],\n"
            "      [2]\n"
            "    ]\n"
            "  ],\n"
            "  \"d\": {},\n"
            "  \"e\": {\n"
            "    \"1\": 1,\n"
            "    \"2\": 2,\n"
            "    \"3\": 3,\n"
            "    \"4\": 4,\n"
            "    \"5\": 5,\n"
            "    \"6\": 6\n"
            "  }\n"
            "}\n");
}

TEST(PropsJson, DocumentInPiecesIsOneDump) {
  const Fixture li(lithium());
  Fixture he(test::makeWaveFunction(2, {{10, 2, {{10, 1.0, 1.6875}}}}),
             contentOf({PropsSection::kDensity}));
  const std::string pieces = propsJsonStart("folder/lib\xFF.src") +
                             propsJsonEntryText(li.entry, li.content, true) +
                             propsJsonEntryText(he.entry, he.content, false) + propsJsonEnd(true);
  nlohmann::ordered_json whole;
  whole["schema_version"] = kPropsSchemaVersion;
  whole["library"] = "lib\xEF\xBF\xBD.src";  // a byte that is not UTF-8 is replaced
  whole["entries"] = {propsEntryJson(li.entry, li.content), propsEntryJson(he.entry, he.content)};
  EXPECT_EQ(pieces, propsJsonText(whole));
  EXPECT_EQ(Json::parse(pieces), Json::parse(whole.dump()));
  EXPECT_EQ(propsJsonStart("x") + propsJsonEnd(false),
            "{\n  \"schema_version\": 1,\n  \"library\": \"x\",\n  \"entries\": []\n}\n");
}

TEST(PropsTable, SectionsAreAlignedUnderTheirNames) {
  const Fixture he(test::makeWaveFunction(2, {{10, 2, {{10, 0.8, 1.6}, {20, 0.25, 2.5}}}}),
                   contentOf({PropsSection::kBasis, PropsSection::kDensity}));
  const std::string table = propsTable(he.entry, he.content);
  EXPECT_EQ(table.substr(0, table.find("\ndensity\n")),
            "entry 3 (line 17): He  nei 2  zz 3.0  key 2  1s2\n"
            "\n"
            "basis\n"
            "orbital  occupation  energy  core     term  nl     C  alpha\n"
            "1s                2       0  valence     1  10   0.8    1.6\n"
            "                                         2  20  0.25    2.5\n");
  const std::vector<std::string> density = linesOf(table.substr(table.find("\ndensity\n") + 9));
  ASSERT_EQ(density.size(), 4u);
  EXPECT_EQ(density[0].rfind("  r  ", 0), 0u);
  for (const std::string& line : density)
    EXPECT_EQ(line.size(), density[0].size());  // right-aligned columns
}

}  // namespace
}  // namespace stotab
