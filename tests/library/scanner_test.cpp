// The library scanner against the loader of the run without arguments: every
// entry of the shipped libraries, and libraries built to reach each rule of the
// scan, load to the same wave function bit for bit in memory as through the
// scratch file; what stops the run with a fatal report is a fault of the entry
// instead, and the scan goes on after it where it can.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/fatal.h"
#include "library/library_scan.h"
#include "library/load_messages.h"
#include "library/loader.h"
#include "library/selection.h"
#include "records/memory_target.h"
#include "records/text_file.h"
#include "support/test_support.h"
#include "support/wave_function_bits.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;
using test::firstDifference;
using test::readFile;
using test::writeFile;

// What the run without arguments loads for a selection: the wave function and
// the first lines of stotab.out, or the number of its fatal report.
struct RunLoad {
  std::unique_ptr<WaveFunction> wf = std::make_unique<WaveFunction>();
  std::string messages;
  int fatal = 0;
};

class ScannerTest : public test::InTempDirectory {
 protected:
  // The loader through stotab.tmp, as the driver calls it.
  static RunLoad runLoad(const std::string& library, const AtomSelection& selection) {
    writeFile("stotab.src", library);
    fs::remove("stotab.out");
    RunLoad load;
    applySelection(selection, *load.wf);
    try {
      MemoryTarget console;
      MemoryTarget report;
      TextFile scratch("stotab.tmp", TextFile::Mode::Update);
      loadWaveFunction(selection, *load.wf, report, scratch, console);
      load.messages = report.bytes();
    } catch (const FatalError& error) {
      load.fatal = error.number();
    }
    return load;
  }
};

// The same messages from what the scanner found.
std::string messagesOf(const EntrySearch& search, const AtomSelection& selection) {
  MemoryTarget console;
  MemoryTarget report;
  writeLoadMessages(selection, search.entry ? search.entry->nsum : 0, search.entry.has_value(),
                    console, report);
  return report.bytes();
}

void expectSameAsTheRun(const RunLoad& run, const EntrySearch& search,
                        const AtomSelection& selection) {
  const EntryFault* fault = search.entry && search.entry->fault ? &*search.entry->fault
                            : search.fault && search.fault->fatalInRun ? &*search.fault
                                                                       : nullptr;
  EXPECT_EQ(fault != nullptr ? fault->number : 0, run.fatal);
  if (run.fatal != 0) return;
  const WaveFunction empty = [&] {
    WaveFunction wf;
    applySelection(selection, wf);
    return wf;
  }();
  EXPECT_EQ(firstDifference(search.entry ? *search.entry->wf : empty, *run.wf), "");
  EXPECT_EQ(messagesOf(search, selection), run.messages);
}

// Every entry of the libraries the tests and the example ship, loaded by the
// scan and by the search for its own selection, against the run's load.
TEST_F(ScannerTest, EveryShippedEntryLoadsAsTheRunLoadsIt) {
  for (const char* file : {"tests/numerics/data/rhf-demo.src", "tests/reports/golden/library.src",
                           "examples/stotab.src"}) {
    SCOPED_TRACE(file);
    const std::string text = readFile(test::sourcePath(file));
    TextLines lines(text);
    const std::vector<LibraryEntry> entries = scanLibrary(lines);
    ASSERT_GE(entries.size(), 6u);
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const LibraryEntry& entry = entries[e];
      SCOPED_TRACE("entry at line " + std::to_string(entry.headerLine));
      ASSERT_FALSE(entry.fault) << entry.fault->message;
      const AtomSelection selection = selectionOf(entry.header);
      const RunLoad run = runLoad(text, selection);
      ASSERT_EQ(run.fatal, 0);
      EXPECT_EQ(firstDifference(*entry.wf, *run.wf), "");
      TextLines again(text);
      expectSameAsTheRun(run, findEntry(again, selection), selection);
    }
  }
}

const std::string kHead = "title\n\n";
const std::string kHelium = "# 2 10 -0.918\n 10 0.768 1.417\n 10 0.223 2.377\n";

std::string withCrLf(const std::string& text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

std::string padded(const std::string& text, std::size_t width) {
  std::string field = text;
  field.resize(width, ' ');
  return field;
}

// An entry of `orbitals` orbital lines with `terms` term lines each.
std::string entryOfSize(int orbitals, int terms) {
  std::string text = std::to_string(orbitals) + " 1 0 2.0 1\n";
  for (int t = 1; t <= orbitals; ++t) {
    text += "# 1 10 -" + std::to_string(t) + "\n";
    for (int j = 1; j <= terms; ++j) text += " 10 1 " + std::to_string(j) + "\n";
  }
  return text + "\n";
}

// Each library reaches one rule of the scan; the search must find what the
// run finds, or stop where the run stops, with the same error number.
TEST_F(ScannerTest, SearchFindsWhatTheRunFinds) {
  const struct {
    const char* what;
    AtomSelection selection;
    std::string library;
  } cases[] = {
      {"header over two lines, CR LF line ends", {3, 3.0, 1},
       withCrLf(kHead + "2 1 0 2.0 1\n" + kHelium + "\n3 2 0\n3.0 1\n# 2 10 -2.478\n 10 0.891 "
                        "2.477\n# 1 20 -0.196\n 10 -0.146 2.477\n 20 1.009 0.667\n\n")},
      {"comments, the separator line is not read", {2, 2.0, 1},
       "title\nC upper\nc lower\n2 1 0 2.0 7\n\n2 1 0 2.0 1\n" + kHelium + "\n"},
      {"header on the separator line is lost", {2, 2.0, 1},
       "title\n2 1 0 2.0 1\n" + kHelium + "\n"},
      {"null header values carry over", {2, 2.0, 1},
       kHead + "2 5 3 2.0 7\n" + kHelium + "\n2,,,2.0,1\n# 2 10 -0.8\n 10 1 1.7\n\n"},
      {"a slash in a header keeps the rest", {2, 2.0, 1},
       kHead + "2 5 3 2.0 1\n\n2 /\n" + kHelium + "\n"},
      {"skipped lines are not parsed", {2, 2.0, 1},
       kHead + "2 1 0 2.0 9\nnot a number\n\t\n\n2 1 0 2.0 1\n" + kHelium + "\n"},
      {"only column 81 filled ends a skipped entry", {2, 2.0, 1},
       kHead + "2 1 0 2.0 9\n# 2 10 -0.9\n" + std::string(80, ' ') + "x\n2 1 0 2.0 1\n" +
           kHelium + "\n"},
      {"only column 81 filled is a term line of the loaded entry", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n" + std::string(80, ' ') + "x\n\n"},
      {"blank line inside a skipped entry ends the search", {3, 3.0, 1},
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n\n 10 1 1.6\n\n3 2 0 3.0 1\n# 3 10 -2.4\n 10 1 2.6\n\n"},
      {"values cut at column 81", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n" + padded("# 2 10", 75) + "-0.918777\n" + padded(" 10 0.768", 76) +
           "1.4179999\n\n"},
      {"a slash ends a table line's values", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n# 2 10 /\n 10 0.5/\n\n"},
      {"occupation mismatch", {26, 26.0, 1}, kHead + "26 5 2 26.0 1\n" + kHelium + "\n"},
      {"no match", {4, 4.0, 1}, kHead + "2 1 0 2.0 1\n" + kHelium + "\n"},
      {"charge within the tolerance", {26, 26.0, 1},
       kHead + "26 1 0 25.75 1\n# 26 10 -1.5\n 10 1 25.4\n\n"},
      {"selection charge slightly off the entry's", {2, 1.98, 1},
       kHead + "2 1 0 2.0 1\n" + kHelium + "\n"},
      {"full capacity", {kMaxTables, 2.0, 1}, kHead + entryOfSize(kMaxTables, kMaxTerms)},
      {"empty library", {2, 2.0, 1}, ""},
      {"file ends in the comment block", {2, 2.0, 1}, "title\nc only\n"},
      {"unreadable header ends the search", {2, 2.0, 1},
       kHead + "2.0 1 0 2.0 1\n" + kHelium + "\n"},
      {"end of file in a skipped entry", {2, 2.0, 1}, kHead + "2 1 0 2.0 9\n" + kHelium},
      {"end of file in the loaded entry", {2, 2.0, 1}, kHead + "2 1 0 2.0 1\n" + kHelium},
      {"unreadable integer", {2, 2.0, 1}, kHead + "2 1 0 2.0 1\n# 2.0 10 -0.9\n\n"},
      {"unreadable real", {2, 2.0, 1}, kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n 10 x 1.6\n\n"},
      {"two values", {2, 2.0, 1}, kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1\n\n"},
      {"third value past column 81", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n" + padded(" 10 1", 81) + "1.6\n\n"},
      {"21 orbitals", {kMaxTables + 1, 2.0, 1}, kHead + entryOfSize(kMaxTables + 1, 1)},
      {"51 terms", {1, 2.0, 1}, kHead + entryOfSize(1, kMaxTerms + 1)},
      {"term line before the first orbital", {2, 2.0, 1},
       kHead + "2 1 0 2.0 1\n 10 1 1.6\n# 2 10 -1\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunLoad run = runLoad(c.library, c.selection);
    TextLines lines(c.library);
    expectSameAsTheRun(run, findEntry(lines, c.selection), c.selection);
  }
}

// One line per yielded entry: its header line and closing line, then
// "ok" with the orbital and term lines, or the fault's line, column and message
// followed by those of the entry's later faults.
std::string describeScan(const std::string& library) {
  TextLines lines(library);
  std::string text;
  for (const LibraryEntry& entry : scanLibrary(lines)) {
    // Appended piece by piece: g++ 12 warns about a chain of operator+ here.
    text.append(std::to_string(entry.headerLine)).append("-");
    text.append(std::to_string(entry.closingLine)).append(" ");
    if (entry.fault) {
      text.append("fault ").append(std::to_string(entry.fault->line)).append(":");
      text.append(std::to_string(entry.fault->column)).append(" ").append(entry.fault->message);
      for (const EntryFault& later : entry.laterFaults) {
        text.append("; ").append(std::to_string(later.line)).append(":");
        text.append(std::to_string(later.column)).append(" ").append(later.message);
      }
    } else {
      text.append("ok");
      for (const OrbitalLines& orbital : entry.lines) {
        text.append(" #").append(std::to_string(orbital.orbital));
        for (std::int64_t term : orbital.terms) text.append(" ").append(std::to_string(term));
      }
    }
    text += "\n";
  }
  return text;
}

// Two orbitals of 51 terms each.
std::string twoOverfullOrbitals() {
  std::string text = "2 1 0 2.0 1\n";
  for (int t = 1; t <= 2; ++t) {
    text += "# 1 10 -1\n";
    for (int j = 1; j <= kMaxTerms + 1; ++j) text += " 10 1 1\n";
  }
  return text + "\n";
}

TEST(LibraryScan, YieldsEveryEntryWithItsLinesAndFaults) {
  const std::string good = "2 1 0 2.0 1\n" + kHelium + "\n";
  const struct {
    const char* what;
    std::string library;
    std::string scan;
  } cases[] = {
      {"lines of orbitals and terms; blank lines between entries; header over two lines",
       kHead + good + "\n\n3 2 0\n3.0 1\n# 2 10 -2.4\n 10 1 2.6\n# 1 20 -0.1\n 20 1 0.6\n\n",
       "3-7 ok #4 5 6\n10-16 ok #12 13 #14 15\n"},
      {"an unreadable value: the scan goes on with the next entry",
       kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1.2.3 1.6\n 10 1 1\n\n" + good,
       "3-7 fault 5:5 value is not a real number: 1.2.3\n8-12 ok #9 10 11\n"},
      {"the faults after the first: each unreadable line, each overflow; nothing loaded",
       kHead + "2 1 0 2.0 1\n 10 1 1\n 10 1 1\n# 2 10 -0.9\n 10 1.2.3 1.6\n 10 1 1\n# 2 20 y\n\n" +
           good,
       "3-10 fault 4:0 term line before the first orbital line; 7:5 value is not a real number: "
       "1.2.3; 9:8 value is not a real number: y\n11-15 ok #12 13 14\n"},
      {"one overflow per orbital", kHead + twoOverfullOrbitals(),
       "3-108 fault 55:0 library entry has more than 50 terms in one orbital; 107:0 library "
       "entry has more than 50 terms in one orbital\n"},
      {"the column of an orbital line's value counts the #",
       kHead + "2 1 0 2.0 1\n#  2 1x -0.9\n\n", "3-5 fault 4:6 value is not an integer: 1x\n"},
      {"fewer than three values", kHead + "2 1 0 2.0 1\n# 2 10\n\n" + good,
       "3-5 fault 4:0 the line holds fewer than three values\n6-10 ok #7 8 9\n"},
      {"over capacity", kHead + entryOfSize(kMaxTables + 1, 1) + good,
       "3-46 fault 44:0 library entry has more than 20 orbitals\n47-51 ok #48 49 50\n"},
      {"a term line first", kHead + "2 1 0 2.0 1\n 10 1 1\n" + kHelium + "\n" + good,
       "3-8 fault 4:0 term line before the first orbital line\n9-13 ok #10 11 12\n"},
      {"no closing blank line at the end", kHead + good + "2 1 0 2.0 1\n" + kHelium,
       "3-7 ok #4 5 6\n8-0 fault 11:0 end of file before the blank line that ends the entry\n"},
      {"an unreadable header ends the scan", kHead + good + "x 1 0 2.0 1\n" + kHelium + "\n" + good,
       "3-7 ok #4 5 6\n8-0 fault 8:1 entry header: value is not an integer: x\n"},
      {"a header cut short by the end of the file", kHead + good + "2 1\n",
       "3-7 ok #4 5 6\n8-0 fault 8:0 end of file inside an entry header (nei Nspin Ltot zz key)\n"},
      {"an empty file", "", "1-0 fault 1:0 the file is empty: no title line\n"},
      {"a title and comments only", "title\nc nothing\n", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describeScan(c.library), c.scan) << c.what;
  }
}

// The search path lists the headers findEntry reads: for the selection of each
// header on it, findEntry loads the first header of the path that matches.
TEST(LibraryScan, SearchPathIsWhatFindEntryReads) {
  const std::string good = "2 1 0 2.0 1\n" + kHelium + "\n";
  const struct {
    const char* what;
    std::string library;
    std::vector<std::int64_t> headers;
    std::int64_t endLine;  // 0: the search reaches the end of the file
  } cases[] = {
      {"every header; an earlier one shadows a later one",
       kHead + good + "2 1 0 2.0 2\n" + kHelium + "\n" + good, {3, 8, 13}, 0},
      {"a skipped entry ends at a line blank in 80 columns; the search reads on from there",
       kHead + "2 1 0 2.0 2\n# 2 10 -0.9\n" + std::string(80, ' ') + "x\n# 2 10 -0.9\n\n" +
           good,
       {3}, 6},
      {"the file ends inside a skipped entry", kHead + good + "2 1 0 2.0 2\n" + kHelium, {3, 8},
       11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextLines lines(c.library);
    const SearchPath path = searchPath(lines);
    std::vector<std::int64_t> headers;
    for (const SearchedHeader& searched : path.headers) headers.push_back(searched.line);
    EXPECT_EQ(headers, c.headers);
    EXPECT_EQ(path.end ? path.end->line : 0, c.endLine);
    for (const SearchedHeader& searched : path.headers) {
      const AtomSelection selection = selectionOf(searched.header);
      std::int64_t first = 0;
      for (const SearchedHeader& h : path.headers) {
        if (first == 0 && entryMatches(h.header, selection)) first = h.line;
      }
      TextLines again(c.library);
      const EntrySearch search = findEntry(again, selection);
      ASSERT_TRUE(search.entry);
      EXPECT_EQ(search.entry->headerLine, first);
    }
  }
}

}  // namespace
// A header written directly under the title is on the separator line, which
// the run never reads for values: the scan fails on the orbital line after it,
// as the run does, and the fault says where the header went. A blank
// separator line is not named.
TEST(ScannerSeparator, HeaderOnTheSeparatorLineIsNamed) {
  const std::string entry = "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1\n\n";
  const struct {
    const char* what;
    std::string library;
    bool named;
  } cases[] = {
      {"header under the title", "title\n" + entry, true},
      {"header under a comment", "title\nc comment\n" + entry, true},
      {"a blank separator, an orbital line for a header", "title\n\n# 1 10 -0.5\n\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextLines lines(c.library);
    const std::vector<LibraryEntry> entries = scanLibrary(lines);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries[0].fault.has_value());
    const std::string& message = entries[0].fault->message;
    EXPECT_EQ(message.rfind("entry header: value is not an integer: #", 0), 0u) << message;
    EXPECT_EQ(message.find("ends the title and comments and is never read for values") !=
                  std::string::npos,
              c.named)
        << message;
  }
  const std::string library = "title\n\n" + entry;
  TextLines fine(library);
  const std::vector<LibraryEntry> read = scanLibrary(fine);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_FALSE(read[0].fault.has_value());
}

}  // namespace stotab
