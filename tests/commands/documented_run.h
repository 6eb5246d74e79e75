#pragma once
// What the run without arguments writes for a selection: the reference that
// `report` and `site` must equal byte for byte.

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace stotab::test {

// The example library of published atoms, and the library of the golden runs.
inline std::filesystem::path demoLibrary() { return sourcePath("examples/stotab.src"); }
inline std::filesystem::path goldenLibrary() {
  return sourcePath("tests/reports/golden/library.src");
}

struct DocumentedRun {
  std::string out;  // stotab.out
  std::string htm;  // stotab.htm
};

// Runs the tool without arguments on a copy of `library` with `selection` as
// stotab.inp, in a directory of its own.
inline DocumentedRun documentedRun(const std::filesystem::path& library,
                                   std::string_view selection) {
  TempDir dir;
  writeFile(dir / "stotab.src", readFile(library));
  writeFile(dir / "stotab.inp", std::string(selection) + "\n");
  const RunResult result = runTool(dir.path());
  EXPECT_EQ(result.status, 0) << selection << ": " << result.err;
  return {readFile(dir / "stotab.out"), readFile(dir / "stotab.htm")};
}

// The entries of the example library: a selection and the name of its files.
struct DemoEntry {
  const char* selection;
  const char* name;
};
inline constexpr DemoEntry kDemoEntries[] = {
    {"2 2.0 2", "He-k2"},   {"3 3.0 2", "Li-k2"},   {"4 4.0 2", "Be-k2"},
    {"6 6.0 2", "C-k2"},    {"10 10.0 2", "Ne-k2"}, {"18 18.0 2", "Ar-k2"},
    {"24 24.0 2", "Cr-k2"}, {"41 41.0 2", "Nb-k2"},
};

}  // namespace stotab::test
