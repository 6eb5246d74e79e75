// An entry with an f shell shows every orbital in the outputs of our own: the
// published cerium (1s2 ... 4d10 4f1 5s2 5p6 5d1 6s2, as its table gives it)
// in the props JSON, on the site's index page and in its density plot.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/test_support.h"

namespace stotab::test {
namespace {

namespace fs = std::filesystem;

const std::string kSample = sourcePath("tests/numerics/data/tables-sample.src").string();

TEST(FShellOutputs, EveryOrbitalOfCeriumIsShown) {
  TempDir dir;
  const auto json =
      runTool(dir.path(), "props '" + kSample + "' --select \"58 58.0 2\" --what moments");
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json ce = nlohmann::json::parse(json.out)["entries"][0];
  std::vector<std::string> labels;
  int fOrbitals = 0;
  for (const auto& orbital : ce["orbitals"]) {
    labels.push_back(orbital["label"].get<std::string>() +
                     std::to_string(orbital["occupation"].get<int>()));
    if (orbital["l"] == 3) ++fOrbitals;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1s2", "2s2", "2p6", "3s2", "3p6", "3d10", "4s2",
                                              "4p6", "4d10", "4f1", "5s2", "5p6", "5d1", "6s2"}));
  EXPECT_EQ(fOrbitals, 1);

  const auto site = runTool(dir.path(), "site '" + kSample + "' site");
  ASSERT_EQ(site.status, 0) << site.err;
  const std::string index = readFile(dir / "site" / "hf55-118.htm");
  EXPECT_NE(index.find("4d<sup>10</sup> 4f<sup>1</sup> 5s<sup>2</sup> 5p<sup>6</sup> "
                       "5d<sup>1</sup> 6s<sup>2</sup></td><td data-label=\"Term\"><sup>1</sup>G</td>"),
            std::string::npos)
      << index;
  EXPECT_NE(readFile(dir / "site" / "tables" / "Ce-k2-density.svg").find("n = 4: 4s 4p 4d 4f"),
            std::string::npos);
}

}  // namespace
}  // namespace stotab::test
