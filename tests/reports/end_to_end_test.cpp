// Whole runs of the built tool: a selection and the small library of
// golden/library.src in a scratch directory, with the expected "stotab.out"
// and "stotab.htm" of each case in golden/<case>/. And a run on the example
// library of published functions, whose printed energies must match the
// published ones.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace stotab {
namespace {

using test::readFile;
using test::runTool;
using test::sourcePath;
using test::TempDir;
using test::writeFile;

constexpr const char* kStopLine = "Stop - Program terminated.\r\n";

std::filesystem::path golden(const std::string& relative) {
  return sourcePath("tests/reports/golden/" + relative);
}

// What each case shows:
//   he-key1       key 1 reference and citation, neutral atom, one orbital of one l
//   ca2plus-key2  key 2 blocks, d = +2, nei 18 (first index page), groups of 3 and 2,
//                 a first orbital of two terms over one-term ones
//   kminus-key3   key 3: no orbital energies and no energies; d = -1, nei 19
//   nine-key50    nine orbitals, a group of six, no reference block, d = +1
//   eleven-key99  eleven orbitals, a group of five, a 4f orbital in no table,
//                 nei 62 outside the title table, d = -2
//   eight-key100  database page with eight orbitals, key 100 reference, a term
//                 of another l
//   no-match      both loader messages, nothing loaded, the virial ratio of 0/0
TEST(EndToEnd, GoldenRuns) {
  const struct {
    const char* name;
    std::string out;  // standard output
  } cases[] = {
      {"he-key1", kStopLine},
      {"ca2plus-key2", kStopLine},
      {"kminus-key3", kStopLine},
      {"nine-key50", kStopLine},
      {"eleven-key99", kStopLine},
      {"eight-key100", kStopLine},
      {"no-match", std::string("error wf-table:   nei=26  .ne.   nsum= 0\r\n"
                               "error: no data   nei=26  key=    1  zz=  26.0\r\n") +
                       kStopLine + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / "stotab.src", readFile(golden("library.src")));
    writeFile(dir / "stotab.inp", readFile(golden(std::string(c.name) + "/stotab.inp")));
    const test::RunResult result = runTool(dir.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(readFile(dir / "stotab.out"), readFile(golden(std::string(c.name) + "/stotab.out")));
    EXPECT_EQ(readFile(dir / "stotab.htm"), readFile(golden(std::string(c.name) + "/stotab.htm")));
  }
}

// The value printed after `label` in the report, or NaN when it is missing.
double printedValue(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(report.c_str() + at + label.size(), nullptr);
}

// The example library holds published Roothaan-Hartree-Fock functions with
// seven-digit coefficients; the energies computed from them agree with the
// published ones to about 1e-7 relative (the widest gap, helium's kinetic
// energy, is 1.9e-7), and the virial ratios lie within 2e-7 of -2.
TEST(EndToEnd, ExampleLibraryReproducesThePublishedEnergies) {
  const struct {
    const char* selection;
    double E, T, V;
  } atoms[] = {
      {"2 2.0 2", -2.861679996, 2.861679997, -5.723359992},
      {"3 3.0 2", -7.432726929, 7.432726945, -14.865453874},
      {"4 4.0 2", -14.573023167, 14.57302313, -29.146046297},
      {"6 6.0 2", -37.68861896, 37.68861896, -75.377237919},
      {"10 10.0 2", -128.547098079, 128.54709814, -257.094196219},
      {"18 18.0 2", -526.817512711, 526.81751275, -1053.635025461},
      {"24 24.0 2", -1043.356375551, 1043.356375276, -2086.712750827},
      {"41 41.0 2", -3753.597725705, 3753.597720324, -7507.195446029},
  };
  const auto library = sourcePath("examples/stotab.src");
  ASSERT_TRUE(std::filesystem::exists(library)) << library;
  for (const auto& atom : atoms) {
    SCOPED_TRACE(atom.selection);
    TempDir dir;
    writeFile(dir / "stotab.src", readFile(library));
    writeFile(dir / "stotab.inp", std::string(atom.selection) + "\n");
    const test::RunResult result = runTool(dir.path());
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kStopLine) << "the entry loads without a message";
    const std::string report = readFile(dir / "stotab.out");
    const struct {
      const char* label;
      double published;
    } energies[] = {
        {"  Total   Energy=", atom.E},
        {" Kinetic  Energy=", atom.T},
        {"Potential Energy=", atom.V},
    };
    for (const auto& energy : energies) {
      EXPECT_NEAR(printedValue(report, energy.label), energy.published,
                  3e-7 * std::abs(energy.published))
          << energy.label;
    }
    EXPECT_NEAR(printedValue(report, "  Virial Ratio  ="), -2.0, 2e-7);
  }
}

// The golden files are what a run of the tool wrote when they were made
// (golden/README.md; scripts/regenerate-golden.sh writes them again). Their
// helium, one 1s term of zeta = 27/16, anchors them to closed forms instead:
// <r> = 3/(2 zeta), <r^2> = 3/zeta^2, <1/r> = zeta, <1/r^2> = 2 zeta^2,
// T = zeta^2, V = -2 Z zeta + 5 zeta/8, E = T + V = -(27/16)^2.
TEST(EndToEnd, GoldenHeliumHoldsItsClosedForms) {
  const std::string report = readFile(golden("he-key1/stotab.out"));
  const double zeta = 27.0 / 16.0;
  const struct {
    const char* label;
    double value;
    double printed;  // the last digit printed
  } values[] = {
      {" <R>  ", 1.5 / zeta, 1e-6},
      {" <R2>  ", 3.0 / (zeta * zeta), 1e-6},
      {" <1/R>  ", zeta, 1e-6},
      {"<1/R**2>  ", 2.0 * zeta * zeta, 1e-6},
      {"  Total   Energy=", -zeta * zeta, 1e-8},
      {" Kinetic  Energy=", zeta * zeta, 1e-8},
      {"Potential Energy=", -4.0 * zeta + 5.0 * zeta / 8.0, 1e-8},
      {"  Virial Ratio  =", -2.0, 1e-8},
  };
  for (const auto& v : values) {
    EXPECT_NEAR(printedValue(report, v.label), v.value, v.printed / 2 + 1e-15) << v.label;
  }
}

}  // namespace
}  // namespace stotab
