// The conventions every command shares: -h, -V and help COMMAND, "did you
// mean" for a slip of the keyboard, strict numbers, no empty values, -o - and
// -o FOLDER, the entry chosen by --ion, one help text for a shared option, and
// file names that cannot forge a line of their own.

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "commands/entry_choice.h"
#include "commands/printable_name.h"
#include "commands/shared_options.h"
#include "support/test_support.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;
using test::runTool;
using test::TempDir;
using test::writeFile;

// Li+ under two keys, H-, He: one-term 1s functions, enough to be loaded,
// evaluated and named.
constexpr const char* kIons =
    "ion test library\n"
    "\n"
    "2 1 0 3.0 1\n# 2 10 -2.8\n 10 1 2.7\n\n"
    "2 1 0 3.0 2\n# 2 10 -2.8\n 10 1 2.69\n\n"
    "2 1 0 1.0 1\n# 2 10 -0.49\n 10 1 0.69\n\n"
    "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1 1.69\n\n";

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A command line refused as a usage error: its first line of standard error.
struct UsageError {
  const char* arguments;
  const char* firstLine;
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(dir / "ions.src", kIons); }

  // Each case exits with 2, says its line first on standard error, and
  // writes nothing on standard output.
  template <std::size_t N>
  void expectUsageErrors(const UsageError (&cases)[N]) {
    for (const UsageError& c : cases) {
      SCOPED_TRACE(c.arguments);
      const auto result = runTool(dir.path(), c.arguments);
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(firstLine(result.err), c.firstLine);
      EXPECT_EQ(result.out, "");
    }
  }

  TempDir dir;
};

TEST_F(CommandLineTest, ShortFlagsAndHelpCommandAnswerAsTheLongOnes) {
  const struct {
    const char* arguments;
    const char* sameAs;
  } cases[] = {
      {"-h", "--help"},
      {"help", "--help"},
      {"help help", "--help"},
      {"-V", "--version"},
      {"help props", "props --help"},
      {"help check", "check -h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = runTool(dir.path(), c.arguments);
    const auto expected = runTool(dir.path(), c.sameAs);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(expected.status, 0);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_FALSE(result.out.empty());
  }
  EXPECT_EQ(runTool(dir.path(), "-V").out.rfind("stotab ", 0), 0u);
}

TEST_F(CommandLineTest, SlipsOfTheKeyboardGetASuggestion) {
  const UsageError cases[] = {
      {"lst", "stotab: unknown command \"lst\"; did you mean list?"},
      {"chek ions.src", "stotab: unknown command \"chek\"; did you mean check?"},
      {"help prop", "stotab: unknown command \"prop\"; did you mean props?"},
      {"xyzzy", "stotab: unknown command \"xyzzy\""},
      {"list ions.src --jsn",
       "stotab list: The following argument was not expected: --jsn; did you mean --json?"},
      {"props ions.src --entyr 1",
       "stotab props: The following arguments were not expected: "
       "1 --entyr; did you mean --entry?"},
  };
  expectUsageErrors(cases);
}

// Each value is refused with status 2, a one-line message naming the option,
// and nothing on standard output.
TEST_F(CommandLineTest, NumbersAreFiniteDecimalsAndValuesAreNeverEmpty) {
  const UsageError cases[] = {
      {"check ions.src --norm-tolerance nan",
       "stotab check: --norm-tolerance: not a decimal number: \"nan\""},
      {"check ions.src --norm-tolerance abc",
       "stotab check: --norm-tolerance: not a decimal number: \"abc\""},
      {"check ions.src --virial-tolerance 0x10",
       "stotab check: --virial-tolerance: not a decimal number: \"0x10\""},
      {"check ions.src --norm-tolerance 1e999", "stotab check: --norm-tolerance: too large: 1e999"},
      {"check ions.src --norm-tolerance -1",
       "stotab check: --norm-tolerance: must be 0 or more, not -1"},
      {"check ions.src --jobs 0x2",
       "stotab check: --jobs: must be a whole number of 1 or more, not \"0x2\""},
      {"props ions.src --entry 99999999999999999999",
       "stotab props: --entry: must be at most 2147483647, not 99999999999999999999"},
      {"check ions.src --jobs 2147483648",
       "stotab check: --jobs: must be at most 2147483647, not 2147483648"},
      {"props ions.src --entry 1 --r-grid 0:inf:10",
       "stotab props: --r-grid 0:inf:10: FROM and TO must be decimal numbers: not a decimal "
       "number: \"inf\""},
      {"props ions.src --entry 1 -o ''",
       "stotab props: --output: an empty value (\"\") is not a value"},
      {"props ions.src --select ''",
       "stotab props: --select: an empty value (\"\") is not a value"},
      {"site '' out", "stotab site: LIBRARY: an empty value (\"\") is not a value"},
      {"report ions.src --entry 1 --config ''",
       "stotab report: --config: an empty value (\"\") is not a value"},
  };
  expectUsageErrors(cases);
}

TEST_F(CommandLineTest, OutputDashIsStandardOutputAndAFolderIsRefused) {
  const std::string request = "props ions.src --entry 4 --what moments --format table";
  const auto plain = runTool(dir.path(), request);
  const auto dash = runTool(dir.path(), request + " -o -");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(dash.status, 0);
  EXPECT_EQ(dash.out, plain.out);
  EXPECT_FALSE(fs::exists(dir / "-"));

  const auto folder = runTool(dir.path(), request + " -o .");
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.err, "stotab props: -o . is a folder: -o names the file to write\n");
}

// "-" as the library reads standard input, named "-" in messages; --select,
// which reads the library twice, is refused there.
TEST_F(CommandLineTest, DashReadsTheLibraryFromStandardInput) {
  test::RunOptions options;
  options.standardInput = (dir / "ions.src").string();
  const struct {
    const char* arguments;
    const char* sameAs;  // the run on the file by name
  } cases[] = {
      {"list -", "list ions.src"},
      {"check -", "check ions.src"},
      {"props - --ion He --what moments --format table",
       "props ions.src --ion He --what moments --format table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    options.arguments = c.arguments;
    const auto piped = runTool(dir.path(), options);
    const auto named = runTool(dir.path(), c.sameAs);
    EXPECT_EQ(piped.status, named.status);
    std::string expected = named.out;  // check names the library "-"
    for (std::size_t at; (at = expected.find("ions.src:")) != std::string::npos;) {
      expected.replace(at, 8, "-");
    }
    EXPECT_EQ(piped.out, expected);
  }
  writeFile(dir / "bad.src", "title\n1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1\n\n");
  options.standardInput = (dir / "bad.src").string();
  options.arguments = "list -";
  EXPECT_EQ(runTool(dir.path(), options).err.rfind("-:3: column 1: entry header: ", 0), 0u);
  options.arguments = "report - --select '2 2.0 1'";
  const auto twice = runTool(dir.path(), options);
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.err,
            "stotab report: --select reads the library twice, standard input only once: use "
            "--entry or --ion, or name the file\n");
}

// The paths report prints name the entry it chose (named as on the site).
TEST_F(CommandLineTest, IonPicksTheEntryOfALabel) {
  const struct {
    const char* ion;
    int status;
    const char* out;  // or the first line of standard error
  } cases[] = {
      {"'Li+ 2'", 0, "out/Li+-k2.htm\nout/Li+-k2.out\n"},
      {"'li+ k1'", 0, "out/Li+-k1.htm\nout/Li+-k1.out\n"},
      {"H-", 0, "out/H--k1.htm\nout/H--k1.out\n"},
      {"He", 0, "out/He-k1.htm\nout/He-k1.out\n"},
      {"Li+", 2,
       "stotab report: ions.src holds Li+ under keys 1, 2: add one, e.g. --ion \"Li+ 1\""},
      {"'Li+ 3'", 2, "stotab report: no entry of ions.src is Li+ key 3"},
      {"Xe", 2, "stotab report: no entry of ions.src is Xe"},
      {"'He two'", 2,
       "stotab report: --ion \"He two\": the key after the label is a whole number (\"Fe+ 2\" or "
       "\"Fe+ k2\"), not \"two\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ion);
    const auto result = runTool(dir.path(), std::string("report ions.src -o out --ion ") + c.ion);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(c.status == 0 ? result.out : firstLine(result.err), c.out) << result.err;
  }
  const auto both = runTool(dir.path(), "props ions.src --ion He --entry 1");
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(firstLine(both.err), "stotab props: --entry excludes --ion");
}

// The forms a user may write, each against the label the tool writes itself
// ("Fe+2" for iron two plus; see the list command's ion column).
TEST(IonChoice, LabelsInEveryFormReadAsTheToolWritesThem) {
  const struct {
    const char* text;
    const char* label;  // null: refused
    std::optional<int> key;
  } cases[] = {
      {"Fe+", "Fe+", std::nullopt},
      {"Fe2+", "Fe+2", std::nullopt},
      {"Fe++", "Fe+2", std::nullopt},
      {"fe+2", "Fe+2", std::nullopt},
      {"Fe1+", "Fe+", std::nullopt},
      {"O2-", "O-2", std::nullopt},
      {"O--", "O-2", std::nullopt},
      {"XE", "Xe", std::nullopt},
      {"Fe+ 2", "Fe+", 2},
      {" Fe+  k12 ", "Fe+", 12},
      {"", nullptr, std::nullopt},
      {"+", nullptr, std::nullopt},
      {"Fe+0", nullptr, std::nullopt},
      {"Fe+x", nullptr, std::nullopt},
      {"Fe+-", nullptr, std::nullopt},
      {"Fe+ -2", nullptr, std::nullopt},
      {"Fe+ 2 3", nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const std::optional<IonChoice> choice = parseIonChoice(c.text, problem);
    ASSERT_EQ(choice.has_value(), c.label != nullptr) << problem;
    if (!choice) {
      EXPECT_FALSE(problem.empty());
      continue;
    }
    EXPECT_EQ(choice->label, c.label);
    EXPECT_EQ(choice->key, c.key);
  }
}

// Decimal texts against their values worked out by hand; 1e-400 lies below
// the smallest subnormal double and reads as 0.
TEST(DecimalNumber, OnlyFiniteDecimalTextIsANumber) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"1e-6", 1e-6},
      {"0.5", 0.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"+2", 2.0},
      {"-1.25E+1", -12.5},
      {"1e-400", 0.0},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"0x10", std::nullopt},
      {"1e999", std::nullopt},
      {"", std::nullopt},
      {"1e", std::nullopt},
      {"1.2.3", std::nullopt},
      {" 1", std::nullopt},
      {"1,5", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    EXPECT_EQ(parseDecimal(c.text, problem), c.value) << problem;
  }
}

TEST_F(CommandLineTest, SharedOptionsHaveOneHelpText) {
  for (const char* option : {"  --jobs N", "  --config FILE"}) {
    SCOPED_TRACE(option);
    std::string seen;
    for (const char* command : {"check", "site", "props", "report"}) {
      const std::string help = runTool(dir.path(), std::string(command) + " --help").out;
      const std::size_t at = help.find(option);
      if (at == std::string::npos) continue;
      const std::string line = help.substr(at, help.find('\n', at) - at);
      if (seen.empty()) seen = line;
      EXPECT_EQ(line, seen) << command;
    }
    EXPECT_FALSE(seen.empty());
  }
}

TEST(PrintableName, ControlCharactersAndBackslashesAreEscaped) {
  // Expected texts written by hand from the C escape rules.
  EXPECT_EQ(printableName("atoms.src"), "atoms.src");
  EXPECT_EQ(printableName("x\nlib.src:3: error"), "x\\nlib.src:3: error");
  EXPECT_EQ(printableName("a\\b\tc\rd"), "a\\\\b\\tc\\rd");
  EXPECT_EQ(printableName(std::string("\x1b[2J\x7f", 5)), "\\x1b[2J\\x7f");
  EXPECT_EQ(printableName("Fe+-k2 \xc3\xa9"), "Fe+-k2 \xc3\xa9");  // UTF-8 kept
}

// A library whose name holds a newline and a forged finding: every line on
// standard output and standard error still starts with the real name.
TEST_F(CommandLineTest, FileNamesCannotForgeLines) {
  const std::string forged = "x\nions.src:1: error: forged";
  writeFile(dir / forged, "title\n\n1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1.05\n\n");
  const auto found = runTool(dir.path(), "check \"$(printf 'x\\nions.src:1: error: forged')\"");
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.out.rfind("x\\nions.src:1: error: forged:3: warning: ", 0), 0u) << found.out;
  EXPECT_EQ(found.out.find("\nions.src:1: error"), std::string::npos);

  const auto missing = runTool(dir.path(), "list \"$(printf 'y\\nions.src:2: error')\"");
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err,
            "stotab list: y\\nions.src:2: error: file not found: No such file or directory\n");
}

}  // namespace
}  // namespace stotab
