// Loading the selected library entry: the scan over titles, comments, headers
// and skipped entries, the table lines' round trip through stotab.tmp, the two
// messages in stotab.out and the fatal cases. Each test runs in its own working
// directory, since the loader opens its files by fixed names.

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "library/loader.h"
#include "core/fatal.h"
#include "records/memory_target.h"
#include "records/text_file.h"
#include "support/test_support.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// The two-entry example library: helium, then lithium with its header spread
// over two lines.
constexpr std::string_view kExampleLibrary =
    "Slater-type wave functions, test library\n"
    "c helium and lithium-like lithium\n"
    "c nl code = 10 n + l\n"
    "\n"
    "2 1 0 2.0 1\n"
    "# 2 10 -0.918\n"
    " 10 0.768 1.417\n"
    " 10 0.223 2.377\n"
    "\n"
    "3 2 0\n"
    "3.0 1\n"
    "# 2 10 -2.478\n"
    " 10 0.891 2.477\n"
    "# 1 20 -0.196\n"
    " 10 -0.146 2.477\n"
    " 20 1.009 0.667\n"
    "\n";

// Loaded wave functions as describe() shows them: "Nspin n Ltot l", then per
// table " | occupation nl energy" and per term "; nl C alpha".
constexpr std::string_view kHelium =
    "Nspin 1 Ltot 0 | 2 10 -0.918; 10 0.768 1.417; 10 0.223 2.377";
// Energies, coefficients and exponents stand here with the digits of the library text, which works
// because shortest() gives back the fewest digits that identify a double.
constexpr std::string_view kLithium =
    "Nspin 2 Ltot 0 | 2 10 -2.478; 10 0.891 2.477 | 1 20 -0.196; 10 -0.146 2.477; 20 1.009 0.667";
// The state after a scan without a match. Header values of entries that were read and skipped must
// not show up here, although the scan carries them from header to header.
constexpr std::string_view kNothing = "Nspin 0 Ltot 0";

// Without a format or precision, to_chars writes the shortest text that reads back to the same
// double: 0.768 stays 0.768, and 1.0 becomes 1. Such a text takes at most 24 characters, so the
// buffer suffices and the error code needs no check.
std::string shortest(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The counts are clamped to the capacities, so a wrong count from the loader appears as a failed
// comparison instead of a read past the tables. The loader cases compare this one string rather
// than field after field.
std::string describe(const WaveFunction& wf) {
  std::string text = "Nspin " + std::to_string(wf.Nspin) + " Ltot " + std::to_string(wf.Ltot);
  for (int t = 0; t < std::clamp(wf.mxtabs, 0, kMaxTables); ++t) {
    const WfTable& table = wf.tables[t];
    text += " | " + std::to_string(table.occupation) + " " + std::to_string(table.nl) + " " +
            shortest(table.energy);
    for (int j = 0; j < std::clamp(table.nterms, 0, kMaxTerms); ++j) {
      const StoTerm& term = table.terms[j];
      text += "; " + std::to_string(term.nl) + " " + shortest(term.C) + " " +
              shortest(term.alpha);
    }
  }
  return text;
}

// Expects text with bare LF line ends; a CR already present would be doubled.
std::string withCrLf(std::string_view text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// resize fills with blanks but also cuts, so a text longer than `width` would lose its end.
std::string padded(std::string_view text, std::size_t width) {
  std::string field(text);
  field.resize(width, ' ');
  return field;
}

// Each test works in a fresh temporary directory.
class LoaderTest : public test::InTempDirectory {
 protected:
  // Everything a load leaves behind, taken after the files are closed, so a test can check any
  // part of it without touching the directory again.
  struct Loaded {
    std::string wave;     // describe() of the wave function
    std::string report;   // stotab.out
    std::string scratch;  // stotab.tmp
    std::string console;  // the console's records, each with CR LF
  };

  // Writes `library` as stotab.src and loads the selection into a fresh
  // stotab.out (a report that gets no record would keep an earlier text).
  static Loaded load(std::string_view library, const AtomSelection& selection) {
    writeFile("stotab.src", library);
    fs::remove("stotab.out");
    auto wf = std::make_unique<WaveFunction>();
    MemoryTarget console;
    {
      // The block ends the life of both files before they are read back below. It does so on a
      // thrown FatalError too, which lets the capacity test look at stotab.tmp after a failed
      // load. Update mode keeps the text of an existing scratch file until the loader writes to
      // it; load() does not remove that file, so tests can prepare it beforehand.
      TextFile report("stotab.out", TextFile::Mode::Write);
      TextFile scratch("stotab.tmp", TextFile::Mode::Update);
      loadWaveFunction(selection, *wf, report, scratch, console);
      report.close();
      scratch.close();
    }
    return {describe(*wf), readFile("stotab.out"), readFile("stotab.tmp"), console.bytes()};
  }

  // The fatal error of a load that must fail: "F<number> OPERATION(file)" and
  // its cause.
  struct Failure {
    std::string where;
    std::string cause;
  };
  // Turns the exception into two strings that a table of cases can compare. A load that succeeds
  // gives "no fatal error", which matches no expected place and so fails the comparison with a
  // readable text. Exceptions of other types pass through to the test framework.
  static Failure failure(std::string_view library, const AtomSelection& selection) {
    try {
      load(library, selection);
    } catch (const FatalError& error) {
      std::string where = "F";
      where += std::to_string(error.number());
      where += ' ';
      where += error.operation();
      where += '(';
      where += error.file();
      where += ')';
      return {where, error.cause()};
    }
    return {"no fatal error", ""};
  }
};

// Selection, library, and what the loader makes of them. Libraries start with
// a title and an empty separator line unless the case is about those lines.
struct LoadCase {
  // `wave` is only a view and has to refer to a literal or one of the constants above, while
  // `library` and `report` own their text because many are put together at run time. `report` is
  // the expected text of both stotab.out and the console.
  const char* what;
  AtomSelection selection;
  std::string library;
  std::string_view wave;
  std::string report;
};

const std::string kHead = "title\n\n";

// With no match nothing is summed and nsum stays 0, so the mismatch message comes before the
// missing-entry message, unless the selected nei is itself 0. A matched entry whose occupations do
// not add up is still loaded in full and gives the mismatch message alone.
TEST_F(LoaderTest, LoadsTheMatchingEntryOrReportsWhatIsWrong) {
  // Some cases turn on what is taken for a header. After the comment block one line is dropped as
  // separator; if that was the header, "# 2 10 -0.918" is read in its place, fails at "#", and the
  // scan ends without a match. A blank line inside a skipped entry does the same: " 10 1 1.6" then
  // fails as a header at 1.6, which is no integer. In "2,,,2.0,1" the empty values take 5 and 3
  // from the header before. For the wrapping sum, 2147483647 + 1 becomes -2147483648, which two
  // columns cannot show, hence "**".
  const LoadCase cases[] = {
      {"example, first entry", {2, 2.0, 1}, std::string(kExampleLibrary), kHelium, ""},
      {"example, second entry: header over two lines", {3, 3.0, 1},
       std::string(kExampleLibrary), kLithium, ""},
      {"example with CR LF line ends", {3, 3.0, 1}, withCrLf(kExampleLibrary), kLithium, ""},
      {"comment lines start with c or C", {2, 2.0, 1},
       "title\nC upper\nc lower\n\n2 1 0 2.0 1\n# 2 10 -0.918\n 10 1 1.6875\n\n",
       "Nspin 1 Ltot 0 | 2 10 -0.918; 10 1 1.6875", ""},
      {"no comment lines", {2, 2.0, 1}, kHead + "2 1 0 2.0 1\n# 2 10 -0.918\n 10 1 1.6875\n\n",
       "Nspin 1 Ltot 0 | 2 10 -0.918; 10 1 1.6875", ""},
      {"header on the separator line is lost; the orbital line fails as a header",
       {2, 2.0, 1}, "title\n2 1 0 2.0 1\n# 2 10 -0.918\n 10 1 1.6875\n\n", kNothing,
       " error wf-table:   nei= 2  .ne.   nsum= 0\r\n"
       " error: no data   nei= 2  key=    1  zz=   2.0\r\n"},
      {"file ends inside the comment block", {2, 2.0, 1}, "title\nc only comments\n", kNothing,
       " error wf-table:   nei= 2  .ne.   nsum= 0\r\n"
       " error: no data   nei= 2  key=    1  zz=   2.0\r\n"},
      {"decimal point in a header's nei ends the scan", {2, 2.0, 1},
       kHead + "2.0 1 0 2.0 1\n# 2 10 -0.918\n 10 1 1.6875\n\n", kNothing,
       " error wf-table:   nei= 2  .ne.   nsum= 0\r\n"
       " error: no data   nei= 2  key=    1  zz=   2.0\r\n"},
      {"first of two matching entries", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1 1.6\n\n2 1 0 2.01 1\n# 2 10 -0.8\n 10 1 1.7\n\n",
       "Nspin 1 Ltot 0 | 2 10 -0.9; 10 1 1.6", ""},
      {"key differs: skipped", {2, 2.0, 1},
       kHead + "2 3 1 2.0 2\n# 2 10 -0.9\n 10 1 1.6\n\n2 1 0 2.0 1\n# 2 10 -0.8\n 10 1 1.7\n\n",
       "Nspin 1 Ltot 0 | 2 10 -0.8; 10 1 1.7", ""},
      {"nei differs: skipped", {2, 2.0, 1},
       kHead + "3 3 1 2.0 1\n# 2 10 -0.9\n 10 1 1.6\n\n2 1 0 2.0 1\n# 2 10 -0.8\n 10 1 1.7\n\n",
       "Nspin 1 Ltot 0 | 2 10 -0.8; 10 1 1.7", ""},
      {"null header values keep the previous header's values", {2, 2.0, 1},
       kHead + "2 5 3 2.0 7\n# 2 10 -0.9\n 10 1 1.6\n\n2,,,2.0,1\n# 2 10 -0.8\n 10 1 1.7\n\n",
       "Nspin 5 Ltot 3 | 2 10 -0.8; 10 1 1.7", ""},
      {"skipped lines are not parsed; a tab-only line does not end the skip", {2, 2.0, 1},
       kHead + "2 1 0 2.0 9\nnot a number\n\t\njunk 1.2.3\nc comment\n\n"
               "2 1 0 2.0 1\n# 2 10 -0.8\n 10 1 1.7\n\n",
       "Nspin 1 Ltot 0 | 2 10 -0.8; 10 1 1.7", ""},
      {"a line with only column 81 filled ends a skipped entry", {2, 2.0, 1},
       kHead + "2 1 0 2.0 9\n# 2 10 -0.9\n" + std::string(80, ' ') + "x\n" +
           "2 1 0 2.0 1\n# 2 10 -0.8\n 10 1 1.7\n\n",
       "Nspin 1 Ltot 0 | 2 10 -0.8; 10 1 1.7", ""},
      {"blank line inside the loaded entry ends it", {3, 3.0, 1},
       kHead + "3 2 0 3.0 1\n# 2 10 -2.4\n 10 1 2.6\n\n# 1 20 -0.1\n 20 1 0.6\n\n",
       "Nspin 2 Ltot 0 | 2 10 -2.4; 10 1 2.6",
       " error wf-table:   nei= 3  .ne.   nsum= 2\r\n"},
      {"blank line inside a skipped entry ends the scan before a later match", {3, 3.0, 1},
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n\n 10 1 1.6\n\n3 2 0 3.0 1\n# 3 10 -2.4\n 10 1 2.6\n\n",
       kNothing,
       " error wf-table:   nei= 3  .ne.   nsum= 0\r\n"
       " error: no data   nei= 3  key=    1  zz=   3.0\r\n"},
      {"header followed at once by its blank line", {2, 2.0, 1}, kHead + "2 1 0 2.0 1\n\n",
       "Nspin 1 Ltot 0", " error wf-table:   nei= 2  .ne.   nsum= 0\r\n"},
      {"orbital line without term lines", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n# 0 20 -0.1\n 20 1 0.6\n\n",
       "Nspin 1 Ltot 0 | 2 10 -0.9 | 0 20 -0.1; 20 1 0.6", ""},
      {"a slash ends a table line's values early", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n# 2 10 /\n 10 0.5/\n\n", "Nspin 1 Ltot 0 | 2 10 0; 10 0.5 0", ""},
      {"occupations add up to 24 of 26", {26, 26.0, 1},
       kHead + "26 5 2 26.0 1\n# 2 10 -261.4\n 10 1 25.4\n# 22 20 -1.5\n 20 1 5.1\n\n",
       "Nspin 5 Ltot 2 | 2 10 -261.4; 10 1 25.4 | 22 20 -1.5; 20 1 5.1",
       " error wf-table:   nei=26  .ne.   nsum=24\r\n"},
      {"occupations add up to 28 of 26", {26, 26.0, 1},
       kHead + "26 5 2 26.0 1\n# 2 10 -261.4\n 10 1 25.4\n# 26 20 -1.5\n 20 1 5.1\n\n",
       "Nspin 5 Ltot 2 | 2 10 -261.4; 10 1 25.4 | 26 20 -1.5; 20 1 5.1",
       " error wf-table:   nei=26  .ne.   nsum=28\r\n"},
      {"orbital and term lines with a value in their first column", {12, 12.0, 1},
       kHead + "12 1 0 12.0 1\n#12 10 -0.9\n10 1 1.6\n\n",
       "Nspin 1 Ltot 0 | 12 10 -0.9; 10 1 1.6", ""},
      {"nsum wraps at 32 bits", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n# 2147483647 10 -1\n# 1 20 -1\n\n",
       "Nspin 1 Ltot 0 | 2147483647 10 -1 | 1 20 -1",
       " error wf-table:   nei= 2  .ne.   nsum=**\r\n"},
      {"no match with nei 0: only the missing entry", {0, 2.0, 1}, std::string(kExampleLibrary),
       kNothing, " error: no data   nei= 0  key=    1  zz=   2.0\r\n"},
      {"no match with nei 4: the mismatch first", {4, 4.0, 1}, std::string(kExampleLibrary),
       kNothing,
       " error wf-table:   nei= 4  .ne.   nsum= 0\r\n"
       " error: no data   nei= 4  key=    1  zz=   4.0\r\n"},
      {"selection zz 0 never matches", {0, 0.0, 0}, kHead + "0 1 0 0.0 0\n\n", kNothing,
       " error: no data   nei= 0  key=    0  zz=    .0\r\n"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded loaded = load(c.library, c.selection);
    EXPECT_EQ(loaded.wave, c.wave);
    EXPECT_EQ(loaded.report, c.report);
    // The console gets the same records, first.
    EXPECT_EQ(loaded.console, c.report);
  }
}

// The tolerance is the binary32 value nearest to 0.01, 0.009999999776482582:
// for a selected charge of 1 the entries 1 - tolerance and 1 + tolerance are
// the last to match, and the doubles just beyond them, still within 0.01, miss.
TEST_F(LoaderTest, ChargeMatchesWithinTheSinglePrecisionTolerance) {
  // The tolerance is relative to the selected charge: for 26 it allows 26 x 0.009999999776 =
  // 0.259999994. So 25.75 and 26.25, off by 0.25, match, while 25.74 and 26.26, off by 0.26, miss.
  // An entry of 26.26 would still match if its own charge were the base.
  const struct {
    double selected;
    const char* entry;
    bool matches;
  } cases[] = {
      {26.0, "26.0", true},
      {26.0, "25.75", true},
      {26.0, "26.25", true},
      {26.0, "25.74", false},
      {26.0, "26.26", false},
      {1.0, "0.9900000002235174", true},
      {1.0, "0.9900000002235173", false},
      {1.0, "1.0099999997764826", true},
      {1.0, "1.0099999997764828", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // nei, key and the occupation agree with the selection in every case, so the charge alone
    // decides the outcome.
    const std::string library = kHead + "26 1 0 " + c.entry + " 1\n# 26 10 -1.5\n 10 1 25.4\n\n";
    const Loaded loaded = load(library, {26, c.selected, 1});
    EXPECT_EQ(loaded.wave, c.matches ? "Nspin 1 Ltot 0 | 26 10 -1.5; 10 1 25.4" : kNothing);
    EXPECT_EQ(loaded.report.find("error: no data") != std::string::npos, !c.matches);
  }
}

// The file starts out with 3002 bytes, far more than the 413 of the five new records, so any part
// of the old text left behind the new end would show.
TEST_F(LoaderTest, ScratchFileHoldsExactlyTheLoadedTableLines) {
  writeFile("stotab.tmp", std::string(3000, 'x') + "\r\n");
  const Loaded loaded = load(kExampleLibrary, {3, 3.0, 1});
  // Orbital records are 80 wide and term records 81: the "#" in column 1 is dropped and columns 2
  // to 81 are kept, while a term line keeps columns 1 to 81. Shorter lines are filled with blanks,
  // and the title, comments, headers and the skipped helium entry leave no record.
  EXPECT_EQ(loaded.scratch, padded(" 2 10 -2.478", 80) + "\r\n" +
                                padded(" 10 0.891 2.477", 81) + "\r\n" +
                                padded(" 1 20 -0.196", 80) + "\r\n" +
                                padded(" 10 -0.146 2.477", 81) + "\r\n" +
                                padded(" 20 1.009 0.667", 81) + "\r\n");
}

// Opening the scratch file does not empty it; the old text goes only once a table line is written,
// and a scan without a match writes none.
TEST_F(LoaderTest, ScratchFileKeepsItsTextWhenNothingMatches) {
  writeFile("stotab.tmp", "from an earlier run\r\n");
  EXPECT_EQ(load(kExampleLibrary, {4, 4.0, 1}).scratch, "from an earlier run\r\n");
}

// Values that cross column 81 are cut, not rounded: 1.4179999 loses its last four digits and is
// read as 1.417, not 1.418.
TEST_F(LoaderTest, TableLinesAreCutAtColumn81) {
  // The energy stands in columns 76 to 84 and the alpha in columns 77 to 85.
  const std::string orbital = padded("# 2 10", 75) + "-0.918777";
  const std::string term = padded(" 10 0.768", 76) + "1.4179999";
  const Loaded loaded = load(kHead + "2 1 0 2.0 1\n" + orbital + "\n" + term + "\n\n", {2, 2.0, 1});
  EXPECT_EQ(loaded.wave, "Nspin 1 Ltot 0 | 2 10 -0.918; 10 0.768 1.417");
  // Orbital columns 2 to 81 and term columns 1 to 81, both already full, so no blanks are added.
  EXPECT_EQ(loaded.scratch, orbital.substr(1, 80) + "\r\n" + term.substr(0, 81) + "\r\n");
}

// The file named in the error tells the two stages apart. Lines that run out while the library is
// scanned fail on stotab.src; values are parsed only when the records are read back, so a bad
// number fails on stotab.tmp, with its library line in the cause.
TEST_F(LoaderTest, FatalErrorsOfTheLibraryAndTheScratchFile) {
  // A line that cannot be read back from the scratch file is named by its
  // number in the library.
  const std::string kMissing = "the line holds fewer than three values (end of file)";
  const struct {
    const char* what;
    std::string library;
    const char* where;
    std::string cause;
  } cases[] = {
      {"empty library", "", "F1101 READ(stotab.src)", "end of file"},
      {"loaded entry without its closing blank line",
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1 1.6\n", "F1101 READ(stotab.src)", "end of file"},
      {"skipped entry without its closing blank line",
       kHead + "2 1 0 2.0 9\n# 2 10 -0.9\n 10 1 1.6\n", "F1101 READ(stotab.src)", "end of file"},
      {"decimal point in an occupation", kHead + "2 1 0 2.0 1\n# 2.0 10 -0.9\n\n",
       "F1102 READ(stotab.tmp)", "stotab.src line 4: value is not an integer: 2.0"},
      {"text in a coefficient", kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n 10 x 1.6\n\n",
       "F1103 READ(stotab.tmp)", "stotab.src line 5: value is not a real number: x"},
      {"term line with two values", kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1\n\n",
       "F1101 READ(stotab.tmp)", "stotab.src line 5: " + kMissing},
      {"third value past column 81",
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n" + padded(" 10 1", 81) + "1.6\n\n",
       "F1101 READ(stotab.tmp)", "stotab.src line 5: " + kMissing},
      {"tab-only line in the loaded entry is a term line",
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n\t\n\n", "F1101 READ(stotab.tmp)",
       "stotab.src line 5: " + kMissing},
      {"only column 81 filled in the loaded entry is a term line",
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n" + std::string(80, ' ') + "x\n\n",
       "F1102 READ(stotab.tmp)", "stotab.src line 5: value is not an integer: x"},
      {"lines counted past a long title, comments and a skipped entry",
       "title" + std::string(200000, 't') + "\nc\nC\n\n2 1 0 2.0 9\n# 2 10 -0.9\n\n"
       "2 1 0\n2.0 1\n# 2 10 -0.9\n 10 1 1.6\n 10 1 1.6 x\n 10 1.6.1 1.6\n\n",
       "F1103 READ(stotab.tmp)", "stotab.src line 13: value is not a real number: 1.6.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Failure failed = failure(c.library, {2, 2.0, 1});
    EXPECT_EQ(failed.where, c.where);
    EXPECT_EQ(failed.cause, c.cause);
  }
}

// An entry of `orbitals` orbital lines with `terms` term lines each, every
// occupation 1.
std::string entryOfSize(int orbitals, int terms) {
  // nei equals the number of orbital lines, each holding one electron, so an entry that loads
  // gives no mismatch message. The energies -1, -2, ... and exponents 1, 2, ... differ from line
  // to line, so a lost or swapped line changes the result.
  std::string text = kHead + std::to_string(orbitals) + " 1 0 2.0 1\n";
  for (int t = 1; t <= orbitals; ++t) {
    text += "# 1 10 -" + std::to_string(t) + "\n";
    for (int j = 1; j <= terms; ++j) text += " 10 1 " + std::to_string(j) + "\n";
  }
  return text + "\n";
}

// Scratch records end in CR LF, so counting the LFs counts the records.
std::size_t recordsIn(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Exactly 20 orbitals of 50 terms must still be accepted; the next test goes one beyond each
// limit.
TEST_F(LoaderTest, FullCapacityLoads) {
  const Loaded loaded = load(entryOfSize(kMaxTables, kMaxTerms), {kMaxTables, 2.0, 1});
  std::string wave = "Nspin 1 Ltot 0";
  for (int t = 1; t <= kMaxTables; ++t) {
    wave += " | 1 10 -" + std::to_string(t);
    for (int j = 1; j <= kMaxTerms; ++j) wave += "; 10 1 " + std::to_string(j);
  }
  EXPECT_EQ(loaded.wave, wave);
  EXPECT_EQ(loaded.report, "");
  // Each orbital takes one record for its own line and one for each term: 20 x 51 = 1020.
  EXPECT_EQ(recordsIn(loaded.scratch), std::size_t{kMaxTables * (kMaxTerms + 1)});
}

// Each rejected line is checked as it is read: the scratch file holds the
// records of the lines before it and nothing of the offending one.
TEST_F(LoaderTest, EntriesBeyondCapacityOrOutOfOrderAreRejected) {
  // The expected counts follow from where reading stops. With 21 orbitals of one term each, 20 x 2
  // = 40 records precede the rejected line; with 51 terms it is the orbital record and 50 terms,
  // so 51; a term line that comes first leaves none.
  const struct {
    const char* what;
    AtomSelection selection;
    std::string library;
    const char* where;
    const char* cause;
    std::size_t recordsWritten;
  } cases[] = {
      {"21 orbital lines", {kMaxTables + 1, 2.0, 1}, entryOfSize(kMaxTables + 1, 1),
       "F1201 READ(stotab.src)", "library entry has more than 20 orbitals", 2 * kMaxTables},
      {"51 term lines after one orbital line", {1, 2.0, 1}, entryOfSize(1, kMaxTerms + 1),
       "F1202 READ(stotab.src)", "library entry has more than 50 terms in one orbital",
       1 + kMaxTerms},
      {"term line before the first orbital line", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n 10 1 1.6\n# 2 10 -1\n\n", "F1203 READ(stotab.src)",
       "term line before the first orbital line", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one directory, and a load that writes no record keeps the old text. Without
    // this reset the third case would count the 51 records of the second.
    writeFile("stotab.tmp", "");
    const Failure failed = failure(c.library, c.selection);
    EXPECT_EQ(failed.where, c.where);
    EXPECT_EQ(failed.cause, c.cause);
    EXPECT_EQ(recordsIn(readFile("stotab.tmp")), c.recordsWritten);
  }
}

// Calls the loader directly, because load() would create stotab.src. The fresh directory of the
// fixture holds no library.
TEST_F(LoaderTest, MissingLibraryIsAnOpenError) {
  auto wf = std::make_unique<WaveFunction>();
  MemoryTarget console;
  TextFile report("stotab.out", TextFile::Mode::Write);
  TextFile scratch("stotab.tmp", TextFile::Mode::Update);
  try {
    loadWaveFunction({2, 2.0, 1}, *wf, report, scratch, console);
    // Without this line a loader that returned normally would skip the handler and its three
    // checks unnoticed.
    ADD_FAILURE() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.number(), errc::kFileNotFound);
    EXPECT_EQ(error.operation(), "OPEN");
    EXPECT_EQ(error.file(), "stotab.src");
  }
  // The failure travels in the exception alone; the loader puts no message of its own on the
  // console.
  EXPECT_EQ(console.bytes(), "");
}

}  // namespace
}  // namespace stotab
