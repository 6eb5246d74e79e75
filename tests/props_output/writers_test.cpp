// The JSON, CSV and tables of an entry's properties: what each holds (units,
// labels, grid descriptions), that every value reads back to the bits
// computed, an entry written a grid at a time equal to one written whole, the
// CSV's one-grid rule, and the names of values that are not finite.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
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
#include "props_output/text_sink.h"
#include "sample_wave_functions.h"

namespace stotab {
namespace {

using Json = nlohmann::json;

// The writers are checked on bits because == would accept 0.0 for -0.0 and would refuse a NaN that
// was kept exactly.
std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// An empty list gives a content with no section, which the CSV test uses for its case of nothing
// to write.
PropsContent contentOf(std::initializer_list<PropsSection> sections) {
  PropsContent content;
  for (PropsSection section : sections) content.add(section);
  return content;
}

// A lithium-like entry: 1s and 2s on one basis, a 2p of its own, on grids of
// three points, evaluated as the report evaluates it.
struct Fixture {
  // entry points at wf, evaluation and properties inside this same object, so a copied or moved
  // Fixture would still refer to the old one. The tests therefore build each in place and keep it
  // alive while they write.
  explicit Fixture(WaveFunction function, PropsContent asked = PropsContent::all())
      : wf(function), content(asked) {
    // The content decides which groups are computed, so a test that writes a section must have
    // asked for it here. The points are put in before computeProperties runs.
    PropertyRequest request = propertyRequestFor(content);
    grids = {{0.0, 4.0, 3, false}, {1e-3, 8.0, 3, true}, {0.0, 1.5, 3, false}};
    request.rGrid = {0.0, 0.5, 4.0};  // not the grids' points: the description is the writer's own
    request.pGrid = {1e-3, 1.0, 8.0};
    request.sGrid = {0.0, 0.25, 1.5};
    properties = computeProperties(wf, request);
    SilentDiagnostics silent;
    evaluateWaveFunction(wf, evaluation, silent);
    entry = {
        3,       17,   {wf.nei, 2, 0, 3.0, 2}, {wf.nei, 3.0, 2}, &wf, &evaluation, {}, &properties,
        "Li-k2", grids};
  }
  WaveFunction wf;
  PropsContent content;
  PropsGrids grids;
  Properties properties;
  Evaluation evaluation{};
  PropsEntry entry;
};

WaveFunction lithium() {
  // The 2p has occupation 0: it adds nothing to the totals but still gets its columns and keys.
  // The coefficients need not be normalised, since the tests compare the text with values computed
  // from the same function.
  WaveFunction wf = test::makeWaveFunction(3, {{10, 2, {{10, 0.95, 2.7}, {20, 0.05, 1.1}}},
                                               {20, 1, {{10, -0.25, 2.7}, {20, 1.02, 1.1}}},
                                               {21, 0, {{21, 1.0, 0.9}}}});
  // Three different energies show in the JSON test that each orbital carries its own.
  wf.tables[0].energy = -2.4777;
  wf.tables[1].energy = -0.1963;
  wf.tables[2].energy = -0.1286;
  return wf;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // getline treats a newline at the end of the text as closing the last line, so no empty line is
  // added and the count is the header plus the rows.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::vector<double> fieldsOf(const std::string& line) {
  std::vector<double> values;
  std::istringstream stream(line);
  // strtod also reads the spellings inf, -inf and nan, so values that are not finite survive the
  // trip. A field of text would come back as 0, so callers cut such a field off first.
  for (std::string field; std::getline(stream, field, ',');)
    values.push_back(std::strtod(field.c_str(), nullptr));
  return values;
}

TEST(PropsCsv, OneEntryHasEveryColumnOfItsGridAndTheComputedBits) {
  const Fixture li(lithium(), contentOf({PropsSection::kDensity, PropsSection::kOrbitals}));
  const std::vector<std::string> lines = linesOf(propsCsv(li.entry, li.content));
  // One header and one row for each of the three radii.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "r [bohr],rho [bohr^-3],rho_prime [bohr^-4],rho_second [bohr^-5],laplacian [bohr^-5],"
            "tau [hartree bohr^-3],radial_distribution [bohr^-1],rho_core [bohr^-3],"
            "rho_valence [bohr^-3],R_1s [bohr^(-3/2)],R_2s [bohr^(-3/2)],R_2p [bohr^(-3/2)],"
            "dR_1s [bohr^(-5/2)],dR_2s [bohr^(-5/2)],dR_2p [bohr^(-5/2)],d2R_1s [bohr^(-7/2)],"
            "d2R_2s [bohr^(-7/2)],d2R_2p [bohr^(-7/2)]");
  const DensityProfile& d = li.properties.density;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::vector<double> row = fieldsOf(lines[i + 1]);
    // 18 columns are r, eight totals, and R, dR and d2R for each of three orbitals: 1 + 8 + 9.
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
    // Column 17 is the last, d2R_2p. Together with the first twelve it pins the order of the
    // orbital columns: first by derivative, then by orbital.
    EXPECT_EQ(bitsOf(row[17]), bitsOf(li.properties.orbitals[2].radialSecondDerivative[i]));
  }
  // The Laplacian at the cusp is -infinity, written so.
  EXPECT_EQ(lines[1].rfind("0,", 0), 0u);
  // Column 4 is rho'' + 2 rho' / r. At the nucleus rho' is negative and r is 0, so the quotient
  // runs to -infinity.
  EXPECT_EQ(fieldsOf(lines[1])[4], -std::numeric_limits<double>::infinity());
  EXPECT_NE(lines[1].find(",-inf,"), std::string::npos);
}

TEST(PropsCsv, EveryEntryRowsLeadWithTheEntryAndHoldTheTotals) {
  const Fixture li(lithium(), contentOf({PropsSection::kMomentum, PropsSection::kCompton}));
  StringSink sink;
  {
    // BufferedText holds text back until it is full or flushed, so flush has to come before the
    // sink is read; the inner block then ends the buffer's life before take.
    BufferedText out(sink);
    writePropsCsvEveryEntryHeader(out, li.entry, li.content);
    writePropsCsvEveryEntryRows(out, li.entry, li.content);
    out.flush();
  }
  const std::vector<std::string> rows = linesOf(sink.take());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "label,Z,charge,nei,zz,key,entry,p [bohr^-1],n [bohr^3],J [bohr]");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // rfind with position 0 can match only at the start of the line, so this tests a prefix.
    EXPECT_EQ(rows[i].rfind("Li,3,0,3,3.0,2,3,", 0), 0u) << rows[i];
    // Skipping the three characters of "Li," leaves nine numbers, from Z to J. That puts n at
    // index 7 and J at index 8, and row i holds grid point i - 1 because row 0 is the header.
    const std::vector<double> row = fieldsOf(rows[i].substr(3));
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(bitsOf(row[7]), bitsOf(li.properties.momentum.density[i - 1]));
    EXPECT_EQ(bitsOf(row[8]), bitsOf(li.properties.momentum.compton[i - 1]));
  }
  // Alone, the Compton profile's grid is q.
  const Fixture compton(lithium(), contentOf({PropsSection::kCompton}));
  // A CSV of a single entry also has one column per orbital, unlike the rows for every entry
  // above, which stop at the totals.
  EXPECT_EQ(linesOf(propsCsv(compton.entry, compton.content))[0],
            "q [bohr^-1],J [bohr],J_1s [bohr],J_2s [bohr],J_2p [bohr]");
}

TEST(PropsCsv, HoldsOneGrid) {
  using S = PropsSection;
  // Sections may be combined when they share a grid: density with orbitals, momentum with compton.
  // A section without a grid is refused even beside one that has a grid, and orbitals pass for one
  // entry but not for every entry, where there are no orbital columns.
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
    // An absent problem is read as the empty string, so one comparison covers both outcomes.
    EXPECT_EQ(problem.value_or(""), c.problem);
  }
}

std::string jsonOf(const PropsEntry& entry, const PropsContent& content) {
  // The library name is written into the document, so the test that writes grid by grid must give
  // its writer the same "lib.src" to get equal text.
  return propsJsonDocument("lib.src", entry, content);
}

TEST(PropsJson, EntryCarriesTheBasisAsReadTheReportAndTheSectionsAsked) {
  // Only two sections are asked for, yet the basis and the report are expected as well: both are
  // part of the JSON entry whatever the content.
  const Fixture li(lithium(), contentOf({PropsSection::kMoments, PropsSection::kFormFactor}));
  const Json document = Json::parse(jsonOf(li.entry, li.content));
  EXPECT_EQ(document["schema_version"], 2);
  EXPECT_EQ(document["tool"]["name"], "stotab");
  EXPECT_FALSE(document["tool"]["version"].get<std::string>().empty());
  const Json& json = document["entries"][0];
  EXPECT_EQ(json["entry"], 3);
  EXPECT_EQ(json["line"], 17);
  EXPECT_EQ(json["ion"], "Li");
  EXPECT_EQ(json["charge"], 0);
  // The empty 2p shell is listed too, as 2p0, so the configuration shows every orbital of the
  // basis.
  EXPECT_EQ(json["configuration"], "1s2 2s1 2p0");
  EXPECT_EQ(json["electrons"], 3);
  EXPECT_EQ(json["units"], Json::parse(R"({"energy":"hartree","C":"1","alpha":"bohr^-1"})"));
  ASSERT_EQ(json["orbitals"].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Json& orbital = json["orbitals"][i];
    EXPECT_EQ(orbital["nl"], li.wf.tables[i].nl);
    EXPECT_EQ(bitsOf(orbital["energy"].get<double>()), bitsOf(li.wf.tables[i].energy));
    for (int t = 0; t < termCount(li.wf.tables[i]); ++t) {
      // The coefficients must come out exactly as they went in. A writer that normalised them or
      // rounded them to fewer digits would change the bits.
      EXPECT_EQ(bitsOf(orbital["terms"][t]["C"].get<double>()), bitsOf(li.wf.tables[i].terms[t].C));
      EXPECT_EQ(bitsOf(orbital["terms"][t]["alpha"].get<double>()),
                bitsOf(li.wf.tables[i].terms[t].alpha));
    }
  }
  EXPECT_EQ(json["orbitals"][0]["core"], true);  // lithium's helium core
  EXPECT_EQ(json["orbitals"][1]["core"], false);
  const Json& report = json["report"];
  EXPECT_EQ(bitsOf(report["total_energy"].get<double>()), bitsOf(li.evaluation.energy.totalEnergy));
  EXPECT_EQ(bitsOf(report["orbitals"]["2s"]["norm"].get<double>()),
            bitsOf(li.evaluation.moments[1].norm));
  EXPECT_EQ(report["units"]["mean_inv_r2"], "bohr^-2");
  EXPECT_EQ(report["units"]["total_energy"], "hartree");
  // There is one pair because overlaps are listed between orbitals of equal l, and the 2p has no
  // partner. The expected value is put through the JSON library's own text, then both sides are
  // compared as parsed numbers, so the writer's choice of digits does not matter.
  EXPECT_EQ(report["overlaps"], Json::parse(R"([{"orbitals": ["1s", "2s"], "value": )" +
                                            Json(li.evaluation.overlap[0][1]).dump() + "}]"));

  const Json& properties = json["properties"];
  EXPECT_EQ(properties.size(), 2u);  // moments and formfactor only
  const Json& moments = properties["moments"];
  EXPECT_EQ(moments["p_powers"], Json::parse("[-2, -1, 0, 1, 2, 3, 4]"));
  // <p^k> has the unit bohr^-k; <r^k> bohr^k.
  EXPECT_EQ(moments["p_units"],
            Json::parse(R"(["bohr^2","bohr","1","bohr^-1","bohr^-2","bohr^-3","bohr^-4"])"));
  // The powers of r start at -2, so index i belongs to r^(i - 2): index 0 is bohr^-2 and index 8
  // is bohr^6.
  EXPECT_EQ(moments["r_units"][0], "bohr^-2");
  EXPECT_EQ(moments["r_units"][8], "bohr^6");
  // The powers of p start at -2 as well, so index 4 is <p^2>.
  EXPECT_EQ(bitsOf(moments["total"]["p"][4].get<double>()), bitsOf(li.properties.meanPPower[4]));
  EXPECT_TRUE(moments["orbitals"]["2s"].contains("cusp_ratio"));
  EXPECT_FALSE(moments["orbitals"]["2p"].contains("cusp_ratio"));  // not an s orbital
  const Json& f = properties["formfactor"];
  // The description comes from the fixture's ranges, not from the points: it says linear although
  // the points 0, 0.25 and 1.5 are not evenly spaced.
  EXPECT_EQ(f["grid"], Json::parse(R"({"variable":"s","unit":"angstrom^-1",
      "description":"sin(theta)/lambda","from":0.0,"to":1.5,"points":3,"spacing":"linear"})"));
  EXPECT_EQ(f["units"], Json::parse(R"({"s":"angstrom^-1","f0":"1","f0_core":"1",
      "f0_valence":"1","f":"1"})"));
  // orbitals.f is an object keyed by label, so 3 counts orbitals here, while each value below it
  // is an array over the grid.
  ASSERT_EQ(f["orbitals"]["f"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bitsOf(f["f0"][i].get<double>()), bitsOf(li.properties.formFactor.total[i]));
    EXPECT_EQ(bitsOf(f["orbitals"]["f"]["2p"][i].get<double>()),
              bitsOf(li.properties.orbitals[2].formFactor[i]));
  }
}

TEST(PropsJson, GridSectionsNameTheirUnitsAndKeyOrbitalsByLabel) {
  // Two 2s orbitals: the second is keyed by its number.
  WaveFunction wf = test::makeWaveFunction(
      3, {{10, 2, {{10, 1.0, 2.7}}}, {20, 1, {{20, 1.0, 0.7}}}, {20, 0, {{20, 1.0, 0.5}}}});
  const Fixture twice(wf, contentOf({PropsSection::kDensity, PropsSection::kOrbitals,
                                     PropsSection::kMomentum, PropsSection::kCompton}));
  const Json json = Json::parse(jsonOf(twice.entry, twice.content))["entries"][0];
  // The suffix is the orbital's position counted from 1. It is added only to the repeated label,
  // so the first 2s stays plain.
  EXPECT_EQ(json["orbitals"][2]["label"], "2s_3");
  const Json& properties = json["properties"];
  // Some of the raw strings use the delimiter j because units such as bohr^(-3/2) put a closing
  // parenthesis right before a quote, which would end an ordinary raw string early.
  const struct {
    const char* section;
    const char* variable;
    const char* grid;  // the expected description, made from the fixture's ranges
    const char* units;
  } cases[] = {
      {"density", "r",
       R"({"variable":"r","unit":"bohr","description":"distance from the nucleus","from":0.0,
           "to":4.0,"points":3,"spacing":"linear"})",
       R"({"r":"bohr","rho":"bohr^-3","rho_prime":"bohr^-4","rho_second":"bohr^-5",
           "laplacian":"bohr^-5","tau":"hartree bohr^-3","radial_distribution":"bohr^-1",
           "rho_core":"bohr^-3","rho_valence":"bohr^-3"})"},
      {"orbitals", "r", nullptr,
       R"j({"r":"bohr","R":"bohr^(-3/2)","dR":"bohr^(-5/2)","d2R":"bohr^(-7/2)"})j"},
      {"momentum", "p",
       R"({"variable":"p","unit":"bohr^-1","description":"electron momentum","from":0.001,
           "to":8.0,"points":3,"spacing":"logarithmic"})",
       R"j({"p":"bohr^-1","n":"bohr^3","chi":"bohr^(3/2)"})j"},
      {"compton", "q", nullptr, R"({"q":"bohr^-1","J":"bohr"})"},
  };
  for (const auto& c : cases) {
    const Json& section = properties[c.section];
    EXPECT_EQ(section["units"], Json::parse(c.units)) << c.section;
    EXPECT_EQ(section["grid"]["variable"], c.variable) << c.section;
    // A null grid marks a section that shares a range already described by another case; for it
    // only the variable's name is tested. The Compton profile is labelled q even though momentum
    // is asked for too, where a CSV would have one common p column.
    if (c.grid != nullptr) {
      EXPECT_EQ(section["grid"], Json::parse(c.grid)) << c.section;
    }
    // The grid points are stored under the variable's own name, so the same string finds both the
    // description and the array.
    EXPECT_EQ(section[c.variable].size(), 3u) << c.section;
  }
  const Json& R = properties["orbitals"]["orbitals"]["R"];
  // Three keys show that the second 2s did not overwrite the first; the two values below then show
  // that each label leads to its own orbital.
  EXPECT_EQ(R.size(), 3u);
  EXPECT_EQ(bitsOf(R["2s_3"][1].get<double>()), bitsOf(twice.properties.orbitals[2].radial[1]));
  EXPECT_EQ(bitsOf(R["2s"][1].get<double>()), bitsOf(twice.properties.orbitals[1].radial[1]));
  EXPECT_EQ(properties["compton"]["orbitals"]["J"].size(), 3u);
}

TEST(PropsJson, UndefinedValuesAreNullAndAStoppedEvaluationLeavesTheReportNull) {
  // A negative exponent leaves the 2s undefined.
  Fixture broken(test::makeWaveFunction(3, {{10, 2, {{10, 1.0, 2.7}}}, {20, 1, {{20, 1.0, -1.1}}}}),
                 contentOf({PropsSection::kCompton}));
  // This fixture is not const, so its finished entry can be changed to stand for an evaluation
  // that stopped: no evaluation, and a text that gives the reason. The properties stay and are
  // still written.
  broken.entry.evaluation = nullptr;
  broken.entry.evaluationProblem = "zero raised to the negative power -1";
  const Json json = Json::parse(jsonOf(broken.entry, broken.content))["entries"][0];
  EXPECT_EQ(json["report"], nullptr);
  EXPECT_EQ(json["report_error"], "zero raised to the negative power -1");
  // The total sums over the orbitals, so one undefined orbital makes it NaN at each point. JSON
  // has no NaN, hence null. The 1s keeps its numbers, as the check further down shows.
  EXPECT_EQ(json["properties"]["compton"]["J"], Json::parse("[null, null, null]"));
  EXPECT_EQ(json["properties"]["compton"]["orbitals"]["J"]["2s"],
            Json::parse("[null, null, null]"));
  EXPECT_TRUE(json["properties"]["compton"]["orbitals"]["J"]["1s"][0].is_number());

  // Totals are reported before orbitals, one line for each column and not for each point. The
  // first bad point is named by its grid value, here 0.001, the start of the fixture's momentum
  // grid.
  EXPECT_EQ(nonFiniteValues(broken.entry, broken.content, false),
            (std::vector<std::string>{"J is nan at 3 of 3 points (the first at q = 0.001)",
                                      "J_2s is nan at 3 of 3 points (the first at q = 0.001)"}));
}

// The entry's own term. Helium 1s2 on one term of exponent alpha = 27/16:
// E = alpha^2 - 2 Z alpha + 5 alpha / 8 = -729/256 hartree (the closed form
// of 1s2), T = alpha^2, V/T = -2 at this optimal alpha; the expression is
// 2 h(1s) + F0(1s, 1s). Without Nspin the term does not exist: no energies,
// and a reason.
TEST(PropsJson, EveryEntryCarriesItsTermWithTheExactExpression) {
  WaveFunction helium = test::makeWaveFunction(2, {{10, 2, {{10, 1.0, 27.0 / 16.0}}}});
  // Nspin is the multiplicity 2S + 1, so 1 gives S = 0 and, with Ltot = 0, the symbol 1S.
  helium.Nspin = 1;
  helium.Ltot = 0;
  const Fixture he(helium, contentOf({PropsSection::kMoments}));
  const Json term = Json::parse(jsonOf(he.entry, he.content))["entries"][0]["term"];
  EXPECT_EQ(term["symbol"], "1S");
  EXPECT_EQ(term["S"], 0.0);
  EXPECT_EQ(term["L"], 0);
  EXPECT_EQ(term["occurrences"], 1);
  EXPECT_NEAR(term["total_energy"].get<double>(), -729.0 / 256.0, 1e-14);
  EXPECT_NEAR(term["kinetic_energy"].get<double>(), 729.0 / 256.0, 1e-14);
  EXPECT_NEAR(term["virial_ratio"].get<double>(), -2.0, 1e-14);
  EXPECT_NEAR(term["average_energy"].get<double>(), -729.0 / 256.0, 1e-14);  // a closed shell
  EXPECT_EQ(term["units"]["total_energy"], "hartree");
  // With these weights 2 h = alpha^2 - 4 alpha = -3.90234375 and F0 = 5 alpha / 8 = 1.0546875,
  // which add up to -2.84765625, the energy checked above. The fraction is kept as text so that
  // exact weights survive where a double could not hold them.
  EXPECT_EQ(term["coefficients"], Json::parse(R"([
      {"kind":"h","k":0,"orbitals":["1s","1s"],"fraction":"2","value":2.0},
      {"kind":"F","k":0,"orbitals":["1s","1s"],"fraction":"1","value":1.0}])"));
  EXPECT_EQ(term["reason"], nullptr);

  const Fixture li(lithium(), contentOf({PropsSection::kMoments}));  // Nspin 0: no term
  const Json none = Json::parse(jsonOf(li.entry, li.content))["entries"][0]["term"];
  // The keys stay in place when there is no term: values become null, the count becomes 0 and the
  // coefficients an empty list, so a reader can look up the same names in every entry.
  EXPECT_EQ(none["symbol"], nullptr);
  EXPECT_EQ(none["total_energy"], nullptr);
  EXPECT_EQ(none["virial_ratio"], nullptr);
  EXPECT_EQ(none["occurrences"], 0);
  EXPECT_TRUE(none["reason"].is_string());
  EXPECT_EQ(none["coefficients"], Json::array());
}

// An entry too large to compute whole is written from properties computed a
// grid at a time: the text must be the text of the entry written whole.
TEST(PropsJson, EntryWrittenAGridAtATimeIsTheEntryWrittenWhole) {
  const Fixture li(lithium());
  const std::string whole = jsonOf(li.entry, li.content);

  PropertyRequest request = propertyRequestFor(li.content);
  request.rGrid = {0.0, 0.5, 4.0};
  request.pGrid = {1e-3, 1.0, 8.0};
  request.sGrid = {0.0, 0.25, 1.5};
  PropertyRequest first = request;
  // With the four grid groups off, this request yields the expectation values, which beginEntry
  // writes ahead of any grid section.
  first.density = first.momentum = first.compton = first.formFactor = false;
  const Properties moments = computeProperties(li.wf, first);
  StringSink sink;
  {
    BufferedText text(sink);
    PropsJsonWriter json(text, "lib.src");
    // The copy keeps the basis and the evaluation of the fixture; only its properties pointer is
    // moved from one partial result to the next.
    PropsEntry entry = li.entry;
    entry.properties = &moments;
    json.beginEntry(entry, li.content);
    const struct {
      bool PropertyRequest::*flag;
      std::initializer_list<PropsSection> sections;
    } parts[] = {{&PropertyRequest::density, {PropsSection::kDensity, PropsSection::kOrbitals}},
                 {&PropertyRequest::momentum, {PropsSection::kMomentum}},
                 {&PropertyRequest::formFactor, {PropsSection::kFormFactor}}};
    for (const auto& part : parts) {
      PropertyRequest one = request;
      one.expectations = one.density = one.momentum = one.compton = one.formFactor = false;
      one.*part.flag = true;
      // Momentum density and Compton profile share the p grid and are computed in one step, so the
      // second flag is added here and the matching section below.
      if (part.flag == &PropertyRequest::momentum) one.compton = true;
      const Properties values = computeProperties(li.wf, one);
      // values lives for one turn of the loop. Each section must be written before the turn ends,
      // and the pointer is set anew at the start of the next.
      entry.properties = &values;
      PropsContent content = contentOf(part.sections);
      if (part.flag == &PropertyRequest::momentum) content.add(PropsSection::kCompton);
      for (const GridSection& section : gridSections(values, content, entry.grids))
        json.gridSection(entry, section);
    }
    // The entry has to be closed before the document. finish leaves out the final newline that
    // propsJsonDocument writes, so it is appended by hand before the flush.
    json.endEntry();
    json.finish();
    text.append('\n');
    text.flush();
  }
  EXPECT_EQ(sink.take(), whole);
}

TEST(JsonWriter, LaysOutEscapesAndWritesNumbersThatReadBack) {
  StringSink sink;
  {
    BufferedText text(sink);
    JsonWriter json(text);
    json.beginObject();
    json.key("a");
    const double values[] = {1.0,
                             2.5,
                             -0.0,
                             1e-5,
                             1e23,
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::infinity()};
    // An array from numbers stays on one line. Whole values get .0 so that they remain
    // floating-point in readers that tell the two apart, -0.0 keeps its sign, and NaN and infinity
    // become null.
    json.numbers(values);
    json.key("b");
    json.beginArray();
    // The argument false puts this object on a single line without spaces; the other objects take
    // one line per key, indented by two spaces for each level. An empty object is {} in either
    // style.
    json.beginObject(false);
    json.key("c");
    json.string("x");
    json.key("d");
    json.integer(-7);
    json.endObject();
    json.beginObject();
    json.endObject();
    json.endArray();
    json.key("e");
    json.beginObject();
    json.key("f");
    json.boolean(true);
    json.key("g");
    json.null();
    json.endObject();
    json.endObject();
    text.flush();
  }
  // The expected text has no newline at its end, since JsonWriter leaves that to its caller.
  EXPECT_EQ(sink.take(),
            "{\n"
            "  \"a\": [1.0,2.5,-0.0,1e-05,1e+23,null,null],\n"
            "  \"b\": [\n"
            "    {\"c\":\"x\",\"d\":-7},\n"
            "    {}\n"
            "  ],\n"
            "  \"e\": {\n"
            "    \"f\": true,\n"
            "    \"g\": null\n"
            "  }\n"
            "}");

  // Escapes (JSON's rules) and bytes that are not UTF-8 (RFC 3629's ranges).
  const struct {
    // Bytes that do not form valid UTF-8 are each replaced by U+FFFD, written EF BF BD: the cut
    // sequence E2 82 gives two of them, the encoded surrogate three. Valid sequences of two, three
    // and four bytes pass unchanged, and 7F is escaped although JSON would allow it as it is.
    std::string_view text;
    const char* json;
  } strings[] = {
      {"plain", "\"plain\""},
      {"quote\" back\\slash", R"("quote\" back\\slash")"},
      {"\n\t\r\x01\x1f\x7f", R"("\n\t\r\u0001\u001f\u007f")"},
      {"Fe\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"Fe\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"lib\xFF.src", "\"lib\xEF\xBF\xBD.src\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                                  // overlong '/'
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // a surrogate
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // > U+10FFFF
      {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : strings) {
    StringSink one;
    {
      BufferedText text(one);
      appendJsonString(text, c.text);
      text.flush();
    }
    EXPECT_EQ(one.take(), c.json);
  }
}

// Each number is the shortest text that reads back: it reads back to the
// same bits and is no longer than the scientific form with the fewest digits
// that does. Random bit patterns cover every exponent.
TEST(JsonWriter, EveryNumberIsTheShortestTextThatReadsBack) {
  std::mt19937_64 bits(20261221);
  std::vector<double> values = {
      0.1, 1.0 / 3.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740993.0,
      0.3};
  while (values.size() < 20000) {
    const double value = std::bit_cast<double>(bits());
    if (std::isfinite(value)) values.push_back(value);
  }
  StringSink sink;
  {
    BufferedText text(sink);
    JsonWriter json(text);
    json.numbers(values);
    text.flush();
  }
  const std::string all = sink.take();
  // The text must be longer than one buffer, so that some numbers are written where one buffer
  // ends and the next begins.
  ASSERT_GT(all.size(), BufferedText::kBufferBytes);  // through more than one buffer
  const Json parsed = Json::parse(all);
  ASSERT_EQ(parsed.size(), values.size());
  // Starting at 1 skips the opening bracket. numbers writes no spaces, so each number runs to the
  // next comma or, for the last one, to the closing bracket.
  std::size_t start = 1;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t end = all.find_first_of(",]", start);
    const std::string text = all.substr(start, end - start);
    start = end + 1;
    ASSERT_EQ(bitsOf(std::strtod(text.c_str(), nullptr)), bitsOf(values[i])) << text;
    // The text is read once by strtod and once by the JSON parser, so both kinds of reader are
    // shown to recover the bits.
    ASSERT_EQ(bitsOf(parsed[i].get<double>()), bitsOf(values[i])) << text;
    // The fewest significant digits that read back, found by printf's
    // rounding; the text may be no longer than that scientific form (it
    // may be shorter: 0.1 against 1e-01).
    std::array<char, 64> shortest{};
    // Precision p prints p + 1 significant digits. 17 digits are enough for any double, so the
    // loop finds its match at precision 16 at the latest.
    for (int precision = 0; precision <= 16; ++precision) {
      std::snprintf(shortest.data(), shortest.size(), "%.*e", precision, values[i]);
      if (bitsOf(std::strtod(shortest.data(), nullptr)) == bitsOf(values[i])) break;
    }
    // The .0 marks a whole number as floating-point and carries no digit that is needed, so it
    // does not count: 9007199254740992.0 is measured as 16 characters, against 21 for
    // 9.007199254740992e+15.
    const std::size_t length = text.ends_with(".0") ? text.size() - 2 : text.size();
    EXPECT_LE(length, std::string(shortest.data()).size())
        << text << " against " << shortest.data();
  }
}

TEST(PropsTable, SectionsAreAlignedUnderTheirNames) {
  const Fixture he(test::makeWaveFunction(2, {{10, 2, {{10, 0.8, 1.6}, {20, 0.25, 2.5}}}}),
                   contentOf({PropsSection::kBasis, PropsSection::kDensity}));
  const std::string table = propsTable(he.entry, he.content);
  // The text is cut where the density section starts, so the basis table can be compared exactly.
  // The second term's row leaves the orbital's own columns blank, and the energy is 0 because this
  // test sets none.
  EXPECT_EQ(table.substr(0, table.find("\ndensity\n")),
            "entry 3 (line 17): He  nei 2  zz 3.0  key 2  1s2\n"
            "\n"
            "basis\n"
            "orbital  occupation  energy [hartree]  core     term  nl     C  alpha [bohr^-1]\n"
            "1s                2                 0  valence     1  10   0.8              1.6\n"
            "                                                   2  20  0.25              2.5\n");
  // 9 is the length of the heading searched for, its two newlines included, so the first line left
  // is the row of column names, followed by one for each of the three radii.
  const std::vector<std::string> density = linesOf(table.substr(table.find("\ndensity\n") + 9));
  ASSERT_EQ(density.size(), 4u);
  EXPECT_EQ(density[0].rfind("r [bohr]  ", 0), 0u);
  for (const std::string& line : density)
    EXPECT_EQ(line.size(), density[0].size());  // right-aligned columns
}

}  // namespace
}  // namespace stotab
