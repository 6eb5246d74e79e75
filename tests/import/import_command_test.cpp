// `stotab import`: the library written through a temporary name or to
// standard output, standard input as "-", and the exit statuses: 1 with
// FILE:LINE: message for a file that breaks a rule, 2 for usage errors, 3 for
// files that cannot be read or written; nothing is written unless all is well.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "published_tables.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

namespace fs = std::filesystem;

RunOptions fromStandardInput(const char* arguments, const fs::path& input) {
  RunOptions options;
  options.arguments = arguments;
  options.standardInput = input.string();
  return options;
}

class ImportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"he.slater", "fe.cat", "h.an"}) {
      writeFile(dir / file, publishedTable(file));
    }
    // Argon with a coefficient of its 1s basis function dropped.
    writeFile(dir / "ar.slater",
              withLineChanged(publishedTable("ar.slater"), 9, "     -0.0112280", ""));
  }
  TempDir dir;
};

TEST_F(ImportCommandTest, WritesTheLibraryInTheOrderOfTheFiles) {
  const auto result = runTool(dir.path(), "import he.slater fe.cat h.an -o atoms.src");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "stotab import: 3 entries written to atoms.src\n");
  const std::string library = readFile(dir / "atoms.src");
  EXPECT_EQ(library.substr(0, library.find('\n')),
            "Published Hartree-Fock wave functions: He, Fe+, H- (key 2)");
  const std::size_t he = library.find("\n  2  1  0   2.0  2\n");
  const std::size_t fe = library.find("\n 25  6  2  26.0  2\n");
  const std::size_t h = library.find("\n  2  1  0   1.0  2\n");
  EXPECT_LT(he, fe);
  EXPECT_LT(fe, h);
  EXPECT_NE(h, std::string::npos);
  // The library checks clean but for its published-energy lines' neighbours: nothing at all.
  const auto check = runTool(dir.path(), "check atoms.src");
  EXPECT_EQ(check.out, "0 errors, 0 warnings in 3 entries of 1 file\n");
  EXPECT_EQ(check.status, 0);
}

TEST_F(ImportCommandTest, StandardInputKeyAndTitle) {
  const auto fromFile = runTool(dir.path(), "import he.slater --key 7 --title 'Helium alone'");
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  const auto fromInput = runTool(dir.path(), fromStandardInput("import - --key 7 --title 'Helium alone'", dir / "he.slater"));
  EXPECT_EQ(fromInput.status, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, fromFile.out);
  EXPECT_EQ(fromFile.out.substr(0, fromFile.out.find('\n')), "Helium alone");
  EXPECT_NE(fromFile.out.find("\nc published nei=2 zz=2.0 key=7 term=1S E=-2.861679996 "
                              "T=2.861679997 V=-5.723359992\n"),
            std::string::npos);
  EXPECT_NE(fromFile.out.find("\n  2  1  0   2.0  7\n"), std::string::npos);
}

TEST_F(ImportCommandTest, ABrokenFileStopsEverything) {
  writeFile(dir / "atoms.src", "kept\n");
  const auto result = runTool(dir.path(), "import he.slater ar.slater fe.cat -o atoms.src");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "ar.slater:9: basis function 1S holds 2 coefficients, the S block has 3 orbitals\n"
            "stotab import: nothing written: a file breaks the rules above\n");
  EXPECT_EQ(readFile(dir / "atoms.src"), "kept\n");
  // Standard input is named "-", as in the other commands' messages.
  EXPECT_EQ(runTool(dir.path(), fromStandardInput("import -", dir / "ar.slater")).err.substr(0, 14),
            "-:9: basis fun");
}

TEST_F(ImportCommandTest, UsageErrorsAndFilesThatCannotBeUsed) {
  fs::create_directory(dir / "folder");
  const struct {
    const char* arguments;
    int status;
    const char* error;  // the start of standard error
  } cases[] = {
      {"import", 2, "stotab import: FILE is required"},
      {"import he.slater --key x", 2, "stotab import: --key: "},
      {"import he.slater --key 0", 2, "stotab import: --key: "},
      {"import - -", 2, "stotab import: standard input (-) is named more than once"},
      {"import he.slater fe.cat -o fe.cat", 3, "stotab import: fe.cat: is the same file as fe.cat"},
      {"import he.slater --title \"$(printf 'a\\nb')\"", 2, "stotab import: --title: the title is one line"},
      {"import missing.slater he.slater", 3, "stotab import: missing.slater: No such file or directory"},
      {"import folder", 3, "stotab import: folder: is a directory"},
      {"import he.slater -o folder/none/atoms.src", 3, "stotab import: "},
      {"import he.slater -o folder", 3, "stotab import: folder: is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, std::string(c.error).size()), c.error) << result.err;
  }
  EXPECT_FALSE(fs::exists(dir / "folder/none"));
}

}  // namespace
}  // namespace stotab::test
