// The twelve published tables convert into the library that was converted
// from them independently (tests/import/data/tables-sample.src), in every
// header, orbital and term; their published energies are the published ones
// (tables-sample.json); the ways the files write lines and numbers read alike.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "import/library_text.h"
#include "import/published_table.h"
#include "library/library_scan.h"
#include "library/published_line.h"
#include "published_tables.h"

namespace stotab::test {
namespace {

// Reads the tables in the order of kTwelveTables. A table with problems fails the calling test but
// does not end the loop, and a table without an entry is left out, so the result can be shorter
// than the list and its positions shifted. Callers compare the size before they pair entries with
// file names or sample entries by index.
std::vector<ImportedEntry> importTwelve() {
  std::vector<ImportedEntry> entries;
  for (const std::string& file : kTwelveTables) {
    TableRead read = readPublishedTable(publishedTable(file));
    // The message after << is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(read.problems.empty()) << file << ": " << read.problems.front().message;
    if (read.entry) entries.push_back(std::move(*read.entry));
  }
  return entries;
}

// Both libraries go through the same scan and are compared as parsed values, so differences in
// spacing or comment lines between the two texts do not count.
std::vector<LibraryEntry> scanned(const std::string& text) {
  TextLines lines(text);
  return scanLibrary(lines);
}

TEST(PublishedTables, TheTwelveGiveTheSampleLibrary) {
  const std::vector<ImportedEntry> imported = importTwelve();
  // Without all twelve, the index e below would name the wrong table in its trace.
  ASSERT_EQ(imported.size(), 12u);
  const std::string library = importedLibrary(imported, 2, importedTitle(imported, 2));
  const std::vector<LibraryEntry> ours = scanned(library);
  const std::vector<LibraryEntry> sample = scanned(readFile(sourcePath("tests/import/data/tables-sample.src")));
  ASSERT_EQ(ours.size(), sample.size());
  for (std::size_t e = 0; e < ours.size(); ++e) {
    SCOPED_TRACE(kTwelveTables[e]);
    // An entry that the scan rejects stops the test here, before its wave function is dereferenced
    // below.
    ASSERT_FALSE(ours[e].fault) << ours[e].fault->message;
    const EntryHeader& a = ours[e].header;
    const EntryHeader& b = sample[e].header;
    EXPECT_EQ(a.nei, b.nei);
    EXPECT_EQ(a.Nspin, b.Nspin);
    EXPECT_EQ(a.Ltot, b.Ltot);
    // Doubles are compared exactly on purpose: equal decimal digits read to the same binary value,
    // so a number rounded or reformatted with loss during the import shows up.
    EXPECT_EQ(a.zz, b.zz);
    EXPECT_EQ(a.key, b.key);
    const WaveFunction& x = *ours[e].wf;
    const WaveFunction& y = *sample[e].wf;
    // This has to be an ASSERT: the loop runs to the count of x but also indexes the tables of y.
    // The check of nterms does the same for the terms.
    ASSERT_EQ(x.mxtabs, y.mxtabs);
    for (int t = 0; t < orbitalCount(x); ++t) {
      SCOPED_TRACE("orbital " + std::to_string(t + 1));
      EXPECT_EQ(x.tables[t].nl, y.tables[t].nl);
      EXPECT_EQ(x.tables[t].occupation, y.tables[t].occupation);
      EXPECT_EQ(x.tables[t].energy, y.tables[t].energy);
      ASSERT_EQ(x.tables[t].nterms, y.tables[t].nterms);
      for (int j = 0; j < termCount(x.tables[t]); ++j) {
        EXPECT_EQ(x.tables[t].terms[j].nl, y.tables[t].terms[j].nl) << "term " << j + 1;
        EXPECT_EQ(x.tables[t].terms[j].C, y.tables[t].terms[j].C) << "term " << j + 1;
        EXPECT_EQ(x.tables[t].terms[j].alpha, y.tables[t].terms[j].alpha) << "term " << j + 1;
      }
    }
  }
}

// The comment block's published lines carry the values published with the
// tables, as tables-sample.json lists them.
TEST(PublishedTables, PublishedLinesHoldThePublishedEnergies) {
  const std::vector<ImportedEntry> imported = importTwelve();
  // Key 7 instead of the 2 used elsewhere shows that the key in the published lines comes from
  // this argument.
  const std::string library = importedLibrary(imported, 7, "title");
  std::vector<PublishedEnergies> lines;
  // Steps from line start to line start. The walk relies on the library ending with a line end:
  // for a last line without one, find gives npos, and npos + 1 wraps to 0.
  for (std::size_t at = 0; at < library.size(); at = library.find('\n', at) + 1) {
    const std::string line = library.substr(at, library.find('\n', at) - at);
    if (!isPublishedLine(line)) continue;
    std::string problem;
    const auto values = readPublishedLine(line, problem);
    ASSERT_TRUE(values) << problem;
    lines.push_back(*values);
  }
  const nlohmann::json sample =
      nlohmann::json::parse(readFile(sourcePath("tests/import/data/tables-sample.json")));
  const nlohmann::json& entries = sample["entries"];
  // Lines and JSON entries are paired by position, so tables-sample.json has to list its entries
  // in the order of kTwelveTables.
  ASSERT_EQ(lines.size(), entries.size());
  for (std::size_t e = 0; e < entries.size(); ++e) {
    SCOPED_TRACE(entries[e]["label"].get<std::string>());
    const PublishedEnergies& values = lines[e];
    EXPECT_EQ(values.nei, entries[e]["nei"].get<int>());
    EXPECT_EQ(values.zz, entries[e]["zz"].get<double>());
    EXPECT_EQ(values.key, 7);
    EXPECT_EQ(values.term, entries[e]["term"].get<std::string>());
    EXPECT_EQ(values.E, entries[e]["E"].get<double>());
    EXPECT_EQ(values.T, entries[e]["T"].get<double>());
    EXPECT_EQ(values.V, entries[e]["V"].get<double>());
  }
}

// The fixed key and title make the results of different spellings of one table comparable as whole
// texts. A table that gives no entry yields an empty string, after the problem has been reported.
std::string importedText(const std::string& table) {
  const TableRead read = readPublishedTable(table);
  EXPECT_TRUE(read.problems.empty()) << read.problems.front().message;
  return read.entry ? importedLibrary({*read.entry}, 2, "t") : std::string();
}

// Every `from` replaced by `to`, again until none is left.
std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  // The search restarts at the beginning after each replacement, so runs shrink completely: "=  5"
  // becomes "= 5" and then "=5". For the same reason `to` must not contain `from`, or the loop
  // would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from)) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Line ends, blank lines, lines of a single space, numbers without their
// leading zero (-.1833186), "=" glued to the number: the same library as the
// file as published.
TEST(PublishedTables, WaysOfWritingReadAlike) {
  const std::string argon = publishedTable("ar.slater");
  const std::string expected = importedText(argon);
  std::string spaced, crlf;
  for (char c : argon) {
    // Each line end becomes three, which puts a line of one space and an empty line after every
    // line of the table.
    spaced += c == '\n' ? std::string("\n \n\n") : std::string(1, c);
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"CR LF line ends", crlf},
      {"blank lines and lines of one space", spaced},
      {"no leading zeros", replacedAll(argon, " 0.", " .")},
      {"no leading zeros, negative", replacedAll(argon, "-0.", "-.")},
      {"= glued to the numbers", replacedAll(argon, "= ", "=")},
  };
  for (const auto& c : cases) EXPECT_EQ(importedText(c.text), expected) << c.what;
}

}  // namespace
}  // namespace stotab::test
