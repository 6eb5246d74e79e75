// The shipped library checks clean; a copy with three typical slips gets
// findings for exactly those three entries, at the lines of the slips; the
// findings do not depend on the number of threads.

#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "check_lines.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

std::string demoLibrary() { return readFile(sourcePath("examples/stotab.src")); }

// `text` with `from` replaced by `to` in line `line` (from 1), which must hold it.
std::string withLineChanged(const std::string& text, int line, const std::string& from,
                            const std::string& to) {
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) start = text.find('\n', start) + 1;
  const std::size_t at = text.find(from, start);
  EXPECT_LT(at, text.find('\n', start)) << "line " << line << " lacks " << from;
  return text.substr(0, at) + to + text.substr(at + from.size());
}

// Lines 26 to 45 of the library, the lithium entry and its closing line.
std::string lithiumEntry(const std::string& text) {
  std::size_t start = 0;
  for (int l = 1; l < 26; ++l) start = text.find('\n', start) + 1;
  std::size_t end = start;
  for (int l = 26; l <= 45; ++l) end = text.find('\n', end) + 1;
  return text.substr(start, end - start);
}

// The demo library with a coefficient of neon's 2p mistyped, an exponent of
// argon's 3s short of a digit, and lithium repeated at the end (line 401).
std::string slippedLibrary() {
  const std::string demo = demoLibrary();
  std::string text = withLineChanged(demo, 115, "0.0203038", "0.020338");
  text = withLineChanged(text, 165, "1.567689", "1.57689");
  return text + lithiumEntry(demo);  // after the blank line 400
}

TEST(DemoLibrary, ChecksClean) {
  WorkPool pool(2);
  const LibraryCheck check = checkLibrary(demoLibrary(), CheckOptions{}, pool);
  EXPECT_EQ(check.entries.size(), 8u);
  EXPECT_EQ(checkLines(demoLibrary()), "");
}

TEST(DemoLibrary, ThreeSlipsAreFoundInTheirEntriesOnly) {
  WorkPool pool(2);
  const LibraryCheck check = checkLibrary(slippedLibrary(), CheckOptions{}, pool);
  ASSERT_EQ(check.entries.size(), 9u);
  std::set<std::int64_t> entriesWithFindings;
  std::set<std::pair<std::int64_t, std::string>> findings;  // line, code
  for (const CheckedEntry& entry : check.entries) {
    for (const Finding& finding : entry.findings) {
      entriesWithFindings.insert(entry.headerLine);
      findings.insert({finding.line, finding.code});
    }
  }
  // Neon (line 94), argon (122) and the repeated lithium (401).
  EXPECT_EQ(entriesWithFindings, (std::set<std::int64_t>{94, 122, 401}));
  const std::set<std::pair<std::int64_t, std::string>> expected = {
      // The coefficient: the norm of 2p (orbital line 113), the virial ratio, and
      // the energies against the published ones of the comment block.
      {94, "virial"},
      {94, "published-energy"},
      {113, "norm"},
      // The exponent: its own line, the norm and overlaps of 3s (line 156), the virial
      // ratio, the published energies.
      {165, "basis"},
      {122, "published-energy"},
      {156, "norm"},
      {156, "overlap"},
      {122, "virial"},
      // The repeat names the entry it repeats.
      {401, "duplicate"},
  };
  EXPECT_EQ(findings, expected);
  EXPECT_NE(checkLines(slippedLibrary())
                .find("t.src:401: warning: Li (nei 3, zz 3.0, key 2): "
                      "repeats the entry at line 26 exactly\n"),
            std::string::npos);
}

// The twelve published entries of the sample tables: the report's energy is
// their term's for all but Ce, published in 1G of 4f1 5d1 6s2 (an f shell, two
// open shells, not the lowest term 3H), whose report is 0.89 hartree off the
// published E of -8566.872534 (Koga et al. 2000).
TEST(DemoLibrary, PublishedTermsAgreeWithTheReportButCe) {
  const std::string text = readFile(sourcePath("tests/terms/data/tables-sample.src"));
  WorkPool pool(2);
  const LibraryCheck check = checkLibrary(text, CheckOptions{}, pool);
  ASSERT_EQ(check.entries.size(), 12u);
  std::set<std::pair<std::int64_t, std::string>> findings;  // line, code
  std::string ce;
  for (const CheckedEntry& entry : check.entries) {
    for (const Finding& finding : entry.findings) {
      findings.insert({finding.line, finding.code});
      if (finding.code == "energy-expression") ce = finding.message;
    }
  }
  const std::set<std::pair<std::int64_t, std::string>> expected = {
      {550, "energy-expression"}, {550, "virial"}};  // Ce's header line
  EXPECT_EQ(findings, expected);
  for (const char* part :
       {"the report's total energy -8565.98", "from the 1G term's -8566.87",
        "only the F0 terms of f shells", "4f1 5d1 meet through their configuration average",
        "1G is not the lowest of 4f1 5d1 (3H by Hund's rules)"}) {
    EXPECT_NE(ce.find(part), std::string::npos) << part << " in " << ce;
  }
}

TEST(DemoLibrary, FindingsDoNotDependOnTheThreadCount) {
  const std::string text = slippedLibrary();
  const std::string oneThread = checkLines(text, CheckOptions{}, 1);
  EXPECT_FALSE(oneThread.empty());
  for (int jobs : {2, 3, 8}) EXPECT_EQ(checkLines(text, CheckOptions{}, jobs), oneThread) << jobs;
}

}  // namespace
}  // namespace stotab::test
