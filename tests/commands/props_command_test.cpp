// `stotab props`: the JSON of an entry with its basis exactly as loaded and
// its properties exactly as computed, --select and --entry alike, every entry
// the same for every thread count, CSV and tables, the bad requests that
// write nothing, the output file written whole, and the values that are not
// finite named on standard error.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "broken_library.h"
#include "documented_run.h"
#include "library/library_scan.h"
#include "properties/properties.h"
#include "records/text_file.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// Small grids keep the runs of every entry short.
constexpr const char* kSmallGrids =
    " --r-grid 0.01:10:40:log --p-grid 0.01:20:40:log --s-grid 0:1.5:16";

class PropsCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(dir / "atoms.src", readFile(demoLibrary())); }
  RunResult props(const std::string& arguments) {
    return runTool(dir.path(), "props atoms.src " + arguments);
  }
  TempDir dir;
};

TEST_F(PropsCommandTest, JsonHoldsTheBasisAsLoadedAndThePropertiesAsComputed) {
  const auto result = props("--entry 6");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const Json json = Json::parse(result.out);
  EXPECT_EQ(json["schema_version"], 2);
  EXPECT_EQ(json["library"], "atoms.src");
  ASSERT_EQ(json["entries"].size(), 1u);
  const Json& argon = json["entries"][0];
  EXPECT_EQ(argon["entry"], 6);
  EXPECT_EQ(argon["line"], 122);
  EXPECT_EQ(argon["ion"], "Ar");

  TextFile library((dir / "atoms.src").string(), TextFile::Mode::Read);
  const std::vector<LibraryEntry> entries = scanLibrary(library);
  const WaveFunction& wf = *entries[5].wf;
  ASSERT_EQ(argon["orbitals"].size(), static_cast<std::size_t>(orbitalCount(wf)));
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const Json& orbital = argon["orbitals"][i];
    ASSERT_EQ(orbital["terms"].size(), static_cast<std::size_t>(termCount(wf.tables[i])));
    for (int t = 0; t < termCount(wf.tables[i]); ++t) {
      EXPECT_EQ(bitsOf(orbital["terms"][t]["C"].get<double>()), bitsOf(wf.tables[i].terms[t].C));
      EXPECT_EQ(bitsOf(orbital["terms"][t]["alpha"].get<double>()),
                bitsOf(wf.tables[i].terms[t].alpha));
    }
  }
  // Every property on the entry's default grids, each number the computed
  // double, and the share of the electrons the grids leave out.
  PropertyRequest request;
  request.rGrid = makeGrid(defaultRadialGrid(wf));
  request.pGrid = makeGrid(defaultMomentumGrid(wf));
  request.sGrid = makeGrid(kDefaultScatteringGrid);
  const Properties expected = computeProperties(wf, request);
  const Json& properties = argon["properties"];
  for (const char* section : {"density", "orbitals", "momentum", "compton"}) {
    SCOPED_TRACE(section);
    const Json& beyond = properties[section]["beyond_end"];
    EXPECT_EQ(beyond["at"], std::string(section) == "density" || std::string(section) == "orbitals"
                                ? expected.r.back()
                                : expected.p.back());
    EXPECT_LE(beyond["fraction"].get<double>(), kGridTailFraction);
  }
  EXPECT_FALSE(properties["formfactor"].contains("beyond_end"));
  EXPECT_EQ(properties.size(), 6u);
  const auto sameBits = [](const Json& array, std::span<const double> values) {
    ASSERT_EQ(array.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ(bitsOf(array[i].get<double>()), bitsOf(values[i])) << i;
  };
  sameBits(properties["density"]["r"], expected.r);
  sameBits(properties["density"]["tau"], expected.density.kineticEnergyDensity);
  sameBits(properties["orbitals"]["orbitals"]["d2R"]["3p"],
           expected.orbitals[4].radialSecondDerivative);
  sameBits(properties["momentum"]["orbitals"]["chi"]["2p"], expected.orbitals[2].momentum);
  sameBits(properties["compton"]["J"], expected.momentum.compton);
  sameBits(properties["formfactor"]["f0_core"], expected.formFactor.core);
  EXPECT_EQ(bitsOf(properties["moments"]["total"]["cusp_ratio"].get<double>()),
            bitsOf(expected.cuspRatio));
  EXPECT_EQ(argon["report"]["overlaps"].size(), 4u);  // 1s-2s, 1s-3s, 2s-3s, 2p-3p
  // The bits above are those of this build's own computeProperties; these
  // anchors are not: f0(0) counts the electrons (18), f0_core(0) those of the
  // neon core (10), and <r^0> is the electron count; the published
  // coefficients hold each norm to about 1e-8.
  EXPECT_NEAR(properties["formfactor"]["f0"][0].get<double>(), 18.0, 1e-6);
  EXPECT_NEAR(properties["formfactor"]["f0_core"][0].get<double>(), 10.0, 1e-6);
  EXPECT_NEAR(properties["moments"]["total"]["r"][2].get<double>(), 18.0, 1e-6);
}

// --select finds the entry the run without arguments loads: within one per
// cent of zz, and the same bytes as --entry when the selection is the header.
TEST_F(PropsCommandTest, SelectPicksTheEntryTheRunLoads) {
  const auto byEntry = props("--entry 6 --what moments");
  EXPECT_EQ(props("--select '18 18.0 2' --what moments").out, byEntry.out);
  EXPECT_EQ(props("--select '18,18.,2' --what moments").out, byEntry.out);
  const Json nearby = Json::parse(props("--select '18 18.1 2' --what moments").out)["entries"][0];
  EXPECT_EQ(nearby["entry"], 6);
  EXPECT_EQ(nearby["selection"]["zz"], 18.1);
  EXPECT_EQ(nearby["header"]["zz"], 18.0);
}

TEST_F(PropsCommandTest, EveryEntryIsTheSameForEveryJobCount) {
  for (const char* format : {"json", "csv", "table"}) {
    SCOPED_TRACE(format);
    const std::string what = std::string(format) == "csv" ? " --what formfactor" : "";
    const auto one = props(std::string("--all --jobs 1 --format ") + format + what + kSmallGrids);
    const auto eight = props(std::string("--all --jobs 8 --format ") + format + what + kSmallGrids);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, eight.out);
    EXPECT_EQ(one.err, eight.err);
  }
  const Json all = Json::parse(props(std::string("--all --what moments") + kSmallGrids).out);
  ASSERT_EQ(all["entries"].size(), 8u);
  EXPECT_EQ(all["entries"][7]["ion"], "Nb");
}

// A grid the user gives that ends inside the function: standard error says
// how much lies beyond it, and each section on the grid holds the share; a
// grid that holds the function says nothing on standard error.
TEST_F(PropsCommandTest, GridsThatCutTheFunctionShort) {
  const auto cut = props("--entry 6 --what density,compton --r-grid 0.01:5:10 --p-grid 0.1:20:10");
  ASSERT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(cut.err,
            "stotab props: atoms.src: entry 6 (Ar, line 122): 0.00048 of the electrons lie beyond "
            "r = 5.0 bohr, the end of --r-grid\n"
            "stotab props: atoms.src: entry 6 (Ar, line 122): 0.028 of the electrons lie beyond "
            "p = 20.0 1/bohr, the end of --p-grid\n");
  const Json sections = Json::parse(cut.out)["entries"][0]["properties"];
  EXPECT_EQ(sections["density"]["beyond_end"]["at"], 5.0);
  // The same share as standard error gives it, to its two digits.
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.2g",
                sections["density"]["beyond_end"]["fraction"].get<double>());
  EXPECT_STREQ(shown, "0.00048");
  EXPECT_EQ(sections["compton"]["beyond_end"]["at"], 20.0);

  const auto whole =
      props("--entry 6 --what density,momentum --r-grid 0.01:40:10 --p-grid 0:2000:5");
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err, "");
  EXPECT_LT(Json::parse(whole.out)["entries"][0]["properties"]["density"]["beyond_end"]["fraction"]
                .get<double>(),
            1e-10);
}

// The CSV of every entry: the totals under one header row, each row led by
// the entry's label, Z, charge, header values and number; f0(0) is the
// electron count of the published functions.
TEST_F(PropsCommandTest, CsvOfEveryEntryAndTablesOfOne) {
  const auto csv = props("--all --format csv --what formfactor --s-grid 0:1:3");
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::string header =
      "label,Z,charge,nei,zz,key,entry,s [angstrom^-1],f0 [1],f0_core [1],f0_valence [1]\n";
  ASSERT_EQ(csv.out.rfind(header, 0), 0u);
  std::vector<std::string> rows;
  for (std::size_t at = header.size(); at < csv.out.size();) {
    const std::size_t end = csv.out.find('\n', at);
    rows.push_back(csv.out.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0].rfind("He,2,0,2,2.0,2,1,0,", 0), 0u);
  EXPECT_EQ(rows[23].rfind("Nb,41,0,41,41.0,2,8,1,", 0), 0u);
  const std::string f0 = rows[21].substr(std::string("Nb,41,0,41,41.0,2,8,0,").size());
  EXPECT_NEAR(std::stod(f0), 41.0, 1e-5);

  const auto table = props("--entry 4 --what basis,moments --format table");
  ASSERT_EQ(table.status, 0);
  EXPECT_EQ(
      table.out.rfind("entry 4 (line 66): C  nei 6  zz 6.0  key 2  1s2 2s2 2p2\n\nbasis\n", 0), 0u);
  EXPECT_NE(table.out.find("\nmoments\nquantity  "), std::string::npos);
  EXPECT_NE(table.out.find("\ncusp ratio  "), std::string::npos);
}

TEST_F(PropsCommandTest, BadRequestsWriteNothing) {
  writeFile(dir / "broken.src", kBrokenLibrary);
  const struct {
    const char* arguments;
    int status;
    std::string err;  // the start of standard error
  } cases[] = {
      {"atoms.src --entry 1 --r-grid 0:1:1", 2,
       "stotab props: --r-grid 0:1:1: a grid needs at least 2 points\n"},
      {"atoms.src --entry 1 --p-grid 2:1:10", 2,
       "stotab props: --p-grid 2:1:10: the lower bound must be below the upper bound\n"},
      {"atoms.src --entry 1 --s-grid 0:1:10:log", 2,
       "stotab props: --s-grid 0:1:10:log: a logarithmic grid needs a positive lower bound\n"},
      {"atoms.src --entry 1 --q-grid 0:1", 2,
       "stotab props: --q-grid 0:1: a grid is FROM:TO:N or FROM:TO:N:log\n"},
      {"atoms.src --entry 1 --what density,tides", 2,
       "stotab props: --what density,tides: unknown property \"tides\""},
      {"atoms.src --entry 1 --format xml", 2,
       "stotab props: --format: xml not in {json,csv,table,hdf5}"},
      {"atoms.src --entry 1 --format csv --what moments", 2,
       "stotab props: --format csv --what moments: moments is not on a grid"},
      {"atoms.src --entry 1 --core 2s", 2,
       "stotab props: atoms.src: entry 1 (He, line 18): --core 2s: no orbital 2s among the 1 "
       "orbitals\n"},
      {"atoms.src --select '26 26.0 1'", 2,
       "stotab props: no entry of atoms.src matches \"26 26.0 1\"\n"},
      {"atoms.src --select '26 26.0'", 2,
       "stotab props: --select \"26 26.0\": needs three values: NEI ZZ KEY\n"},
      {"atoms.src --entry 9", 2, "stotab props: --entry 9: atoms.src has 8 entries\n"},
      {"atoms.src", 2, "stotab props: --select, --entry, --ion or --all is required\n"},
      {"broken.src --entry 2", 1, kUnreadableFault},
      {"broken.src --all", 1,
       std::string(kUnreadableFault) + "stotab props: entries that cannot be read"},
      {"missing.src --entry 1", 3, "stotab props: missing.src: file not found"},
      {"atoms.src --entry 1 --output ./atoms.src", 2,
       "stotab props: -o ./atoms.src is the library itself\n"},
      {"atoms.src --entry 1 --output missing/out.json", 3,
       "stotab props: missing/out.json: No such file or directory\n"},
  };
  const auto before = readTree(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string arguments = std::string("props ") + c.arguments;
    if (arguments.find("--output") == std::string::npos) arguments += " -o out.json";
    const auto result = runTool(dir.path(), arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
    EXPECT_EQ(readTree(dir.path()), before);
  }
}

TEST_F(PropsCommandTest, StandardOutputThatTakesNothingIsAnOutputError) {
  RunOptions options;
  options.arguments = "props atoms.src --entry 1 --what moments";
  options.standardOutput = "/dev/full";
  const auto result = runTool(dir.path(), options);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "stotab props: standard output: No space left on device\n");
}

TEST_F(PropsCommandTest, OutputFileIsWrittenWhole) {
  writeFile(dir / "out.json", "an older file");
  const auto result = props("--entry 2 --what moments -o out.json");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(readFile(dir / "out.json"), props("--entry 2 --what moments").out);
  EXPECT_EQ(readTree(dir.path()).size(), 2u);  // the library and the output, no temporary file
}

// -o through a link replaces the file it names; a device or a FIFO is written
// as it is; a mode is kept; a link to the library is the library.
TEST_F(PropsCommandTest, OutputOfEveryKind) {
  const std::string expected = props("--entry 2 --what moments").out;
  fs::create_directory(dir / "real");
  writeFile(dir / "real/out.json", "old");
  ::chmod((dir / "real/out.json").c_str(), 0600);
  fs::create_symlink("real/out.json", dir / "link.json");
  ASSERT_EQ(props("--entry 2 --what moments -o link.json").status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
  EXPECT_EQ(readFile(dir / "real/out.json"), expected);
  EXPECT_EQ(fs::status(dir / "real/out.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = readFile(dir / "pipe"); });
  const auto piped = props("--entry 2 --what moments -o pipe");
  reader.join();
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));

  fs::create_symlink("atoms.src", dir / "lib-link");
  const auto own = props("--entry 2 -o lib-link");
  EXPECT_EQ(own.status, 2);
  EXPECT_EQ(own.err, "stotab props: -o lib-link is the library itself\n");

  if (!makeDevice(dir / "null", SystemDevice::kNull)) {
    GTEST_SKIP() << "no permission to make device nodes";
  }
  EXPECT_EQ(props("--entry 2 --what moments -o null").status, 0);
  EXPECT_TRUE(fs::is_character_file(dir / "null"));
}

// A library rewritten before the command is done with it ends the command
// with status 3. The output goes to a pipe whose reader holds the command
// back until the library has changed.
TEST_F(PropsCommandTest, ALibraryThatChangesWhileReadIsAFileError) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::size_t received = 0;
  std::thread reader([&] {
    const int fd = ::open((dir / "pipe").c_str(), O_RDONLY);
    char buffer[4096];
    ssize_t got = ::read(fd, buffer, sizeof buffer);  // the command is writing now
    if (got > 0) received += static_cast<std::size_t>(got);
    std::string text = readFile(dir / "atoms.src");
    writeFile(dir / "atoms.src", text + "\n");
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) received += static_cast<std::size_t>(got);
    ::close(fd);
  });
  const auto result = props("--all -o pipe");
  reader.join();
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "stotab props: atoms.src: changed while it was read\n");
  // More than a pipe holds, so the command waited for the reader.
  EXPECT_GT(received, 1u << 20);
}

// A negative exponent makes an orbital's values NaN: null in JSON, "nan" in
// CSV, each named on standard error; an evaluation that stops leaves the
// report null and the properties written.
TEST_F(PropsCommandTest, ValuesThatAreNotFiniteAreNamed) {
  writeFile(dir / "odd.src",
            "odd\n\n3 2 0 3.0 1\n# 2 10 -2.4\n 10 1.0 2.7\n# 1 20 -0.2\n 20 1.0 -1.5\n\n");
  const auto json = runTool(dir.path(), "props odd.src --entry 1 --what compton --p-grid 0.5:2:4");
  ASSERT_EQ(json.status, 0);
  EXPECT_EQ(Json::parse(json.out)["entries"][0]["properties"]["compton"]["orbitals"]["J"]["2s"],
            Json::parse("[null, null, null, null]"));
  EXPECT_NE(
      json.err.find("stotab props: odd.src: entry 1 (Li, line 3): J_2s is nan at 4 of 4 points "
                    "(the first at q = 0.5); written as null\n"),
      std::string::npos)
      << json.err;
  EXPECT_NE(json.err.find(": norm of 2s is nan; written as null\n"), std::string::npos) << json.err;

  const auto csv =
      runTool(dir.path(), "props odd.src --entry 1 --format csv --what compton --p-grid 0.5:2:2");
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "q [bohr^-1],J [bohr],J_1s [bohr],J_2s [bohr]");
  EXPECT_NE(csv.out.find(",nan,"), std::string::npos);
  EXPECT_EQ(csv.err,
            "stotab props: odd.src: entry 1 (Li, line 3): J is nan at 2 of 2 points (the first at "
            "q = 0.5)\n"
            "stotab props: odd.src: entry 1 (Li, line 3): J_2s is nan at 2 of 2 points (the first "
            "at q = 0.5)\n");

  writeFile(dir / "broken.src", kBrokenLibrary);
  const auto stopped = runTool(dir.path(), "props broken.src --entry 3 --what moments");
  ASSERT_EQ(stopped.status, 0);
  EXPECT_EQ(Json::parse(stopped.out)["entries"][0]["report"], nullptr);
  EXPECT_EQ(
      stopped.err.rfind(
          "stotab props: broken.src: entry 3 (Li, line 12): the report's quantities cannot be "
          "evaluated: zero raised to the negative power -1; report is null\n",
          0),
      0u)
      << stopped.err;
}

TEST_F(PropsCommandTest, HelpNamesThePropertiesGridsAndExitStatuses) {
  const auto result = runTool(dir.path(), "props --help");
  EXPECT_EQ(result.status, 0);
  for (const char* text : {"usage: stotab props [OPTIONS] LIBRARY", "  formfactor  ",
                           "FROM:TO:N:log", "Example:\n  stotab props ", "Exit status: 0 when"}) {
    EXPECT_NE(result.out.find(text), std::string::npos) << text;
  }
  EXPECT_NE(runTool(dir.path(), "--help").out.find("\n  props "), std::string::npos);
}

// The cells of the CSV row whose first cell is `first`.
std::vector<std::string> csvRow(const std::string& csv, const std::string& first) {
  const std::size_t at = csv.find("\n" + first + ",");
  if (at == std::string::npos) return {};
  const std::string line = csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
  std::vector<std::string> cells;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    cells.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return cells;
    start = comma + 1;
  }
}

// Hydrogen 1s with alpha = 1: f0(q) = 16 / (q^2 + 4)^2 for q in 1/bohr, and
// q = 4 pi s a0 for s in 1/angstrom (a0 = 0.529177210903 angstrom, CODATA
// 2018). At s = 0.5 per angstrom that is 0.0705917066...; at q = 2 per bohr
// exactly 1/4.
TEST_F(PropsCommandTest, HydrogenFormFactorFollowsItsClosedForm) {
  writeFile(dir / "h.src", "h\n\n1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1.0\n\n");
  const auto bySGrid =
      runTool(dir.path(), "props h.src --entry 1 --what formfactor --format csv --s-grid 0:0.5:2");
  ASSERT_EQ(bySGrid.status, 0) << bySGrid.err;
  const double pi = 3.14159265358979323846;
  const double q = 4.0 * pi * 0.5 * 0.529177210903;
  const double expected = 16.0 / ((q * q + 4.0) * (q * q + 4.0));
  ASSERT_NEAR(expected, 0.0705917066, 1e-10);
  const std::vector<std::string> atHalf = csvRow(bySGrid.out, "0.5");
  ASSERT_GE(atHalf.size(), 2u) << bySGrid.out;
  EXPECT_NEAR(std::stod(atHalf[1]), expected, 1e-12);

  const auto byQGrid =
      runTool(dir.path(), "props h.src --entry 1 --what formfactor --format csv --q-grid 0:2:2");
  ASSERT_EQ(byQGrid.status, 0) << byQGrid.err;
  const std::vector<std::string> atTwo = csvRow(byQGrid.out, "2");
  ASSERT_GE(atTwo.size(), 2u) << byQGrid.out;
  EXPECT_NEAR(std::stod(atTwo[1]), 0.25, 1e-14);

  const auto json = runTool(dir.path(), "props h.src --entry 1 --what formfactor --q-grid 0:2:2");
  ASSERT_EQ(json.status, 0);
  const Json formFactor = Json::parse(json.out)["entries"][0]["properties"]["formfactor"];
  EXPECT_EQ(formFactor["grid"]["variable"], "q");
  EXPECT_EQ(formFactor["grid"]["unit"], "bohr^-1");
  EXPECT_EQ(formFactor["units"]["q"], "bohr^-1");
}

// rho = 2 zeta^3/pi e^{-2 zeta r} for hydrogen's 1s: its Laplacian
// rho'' + 2 rho'/r is -inf at r = 0, named on standard error, and
// 4 zeta^2 (1 - 1/(zeta r)) rho = 0 at r = 1 for zeta = 1.
TEST_F(PropsCommandTest, InfiniteLaplacianAtTheNucleusIsNamed) {
  writeFile(dir / "h.src", "h\n\n1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1.0\n\n");
  const auto result =
      runTool(dir.path(), "props h.src --entry 1 --what density --format csv --r-grid 0:1:2");
  ASSERT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("laplacian is -inf at 1 of 2 points (the first at r = 0)"),
            std::string::npos)
      << result.err;
  const std::vector<std::string> atOne = csvRow(result.out, "1");
  ASSERT_GE(atOne.size(), 5u) << result.out;
  EXPECT_NEAR(std::stod(atOne[4]), 0.0, 1e-15);
  EXPECT_NEAR(std::stod(csvRow(result.out, "0")[1]), 1.0 / 3.14159265358979323846, 1e-15);
}

// Helium 1s2 with an empty 2s: the totals weigh each orbital by its
// occupation, so <r> = 2 * 3/(2 zeta) = 3/zeta and f0(0) = 2 electrons.
TEST_F(PropsCommandTest, TotalsLeaveOutUnoccupiedOrbitals) {
  writeFile(dir / "he.src",
            "he\n\n2 1 0 2.0 1\n# 2 10 -0.9\n 10 1 1.6875\n# 0 20 -0.1\n"
            " 20 1 0.5\n\n");
  const auto moments = runTool(dir.path(), "props he.src --entry 1 --what moments");
  ASSERT_EQ(moments.status, 0) << moments.err;
  const Json total = Json::parse(moments.out)["entries"][0]["properties"]["moments"]["total"];
  EXPECT_NEAR(total["r"][3].get<double>(), 3.0 / 1.6875, 1e-14) << total.dump();  // k = -2..6
  const auto formFactor =
      runTool(dir.path(), "props he.src --entry 1 --what formfactor --format csv --s-grid 0:1:2");
  EXPECT_NEAR(std::stod(csvRow(formFactor.out, "0")[1]), 2.0, 1e-14);
}

// A 55-electron entry (caesium's shells, one term each): the default core is
// xenon's, 1s to 5p, so f0_core(0) counts 54 electrons and f0_valence(0) the
// one of 6s.
TEST_F(PropsCommandTest, DefaultCoreOfCaesiumHoldsTheXenonShells) {
  std::string library = "cs\n\n55 2 0 55.0 1\n";
  const struct {
    int nl;
    int occupation;
  } shells[] = {{10, 2}, {20, 2}, {21, 6},  {30, 2}, {31, 6}, {32, 10},
                {40, 2}, {41, 6}, {42, 10}, {50, 2}, {51, 6}, {60, 1}};
  for (const auto& shell : shells) {
    const int n = shell.nl / 10;
    library += "# " + std::to_string(shell.occupation) + " " + std::to_string(shell.nl) +
               " -1.0\n " + std::to_string(shell.nl) + " 1 " + std::to_string(55.0 / (n * n)) +
               "\n";
  }
  writeFile(dir / "cs.src", library + "\n");
  const auto result =
      runTool(dir.path(), "props cs.src --entry 1 --what formfactor --format csv --s-grid 0:1:2");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> atZero = csvRow(result.out, "0");
  ASSERT_GE(atZero.size(), 4u) << result.out;
  EXPECT_NEAR(std::stod(atZero[2]), 54.0, 1e-9);  // f0_core
  EXPECT_NEAR(std::stod(atZero[3]), 1.0, 1e-9);   // f0_valence
}

// A CSV holds one grid: without --what it is the density's (the help says so),
// not "all", which a CSV cannot hold.
TEST_F(PropsCommandTest, CsvWithoutWhatIsTheDensity) {
  const auto plain = props("--entry 1 --format csv --r-grid 0.1:1:3");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, props("--entry 1 --format csv --r-grid 0.1:1:3 --what density").out);
}

// A file replaced by rename leaves another name of the old file (a hard
// link) as it was; a file written in place would change both.
TEST_F(PropsCommandTest, OutputIsReplacedNotWrittenInPlace) {
  writeFile(dir / "out.json", "an older file");
  fs::create_hard_link(dir / "out.json", dir / "link.json");
  ASSERT_EQ(props("--entry 2 --what moments -o out.json").status, 0);
  EXPECT_EQ(readFile(dir / "link.json"), "an older file");
  EXPECT_NE(readFile(dir / "out.json"), "an older file");
}

}  // namespace
}  // namespace stotab::test
