// The published energies of a library's comment block against its entries:
// the twelve converted tables agree with the energies published with them; a
// coefficient mistyped in its fourth digit is found in its entry; lines that
// name no entry or cannot be read are named.

#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "check_lines.h"
#include "library/published_line.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

// The converted sample library with a published line per entry, from the
// values published with the tables (tables-sample.json), after its title.
std::string sampleWithPublishedLines(const std::string& extra = {}) {
  const std::string sample = readFile(sourcePath("tests/import/data/tables-sample.src"));
  const nlohmann::json published =
      nlohmann::json::parse(readFile(sourcePath("tests/import/data/tables-sample.json")));
  std::string lines;
  for (const nlohmann::json& entry : published["entries"]) {
    char zz[32];
    std::snprintf(zz, sizeof zz, "%.1f", entry["zz"].get<double>());
    char energies[3][32];
    const char* names[3] = {"E", "T", "V"};
    for (int i = 0; i < 3; ++i) std::snprintf(energies[i], 32, "%.9f", entry[names[i]].get<double>());
    lines += publishedLine(entry["nei"].get<int>(), zz, 2, entry["term"].get<std::string>(),
                           energies[0], energies[1], energies[2]) +
             "\n";
  }
  const std::size_t title = sample.find('\n') + 1;
  return sample.substr(0, title) + lines + extra + sample.substr(title);
}

std::string publishedFindings(const std::string& lines) {
  std::string found;
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t end = lines.find('\n', at);
    const std::string line = lines.substr(at, end - at);
    if (line.find("published") != std::string::npos) {
      found += line + "\n";
    }
    at = end + 1;
  }
  return found;
}

TEST(PublishedEnergy, TheConvertedTablesAgreeWithThem) {
  EXPECT_EQ(publishedFindings(checkLines(sampleWithPublishedLines(), {}, 2)), "");
}

// Beryllium's 1s coefficient 0.8685562 written 0.8695562: the norm of 1s is
// off by 2e-3, and the kinetic energy of the normalised orbitals by about 1e-4
// (the total energy, stationary, moves far less).
TEST(PublishedEnergy, AMistypedCoefficientIsFoundInItsEntry) {
  std::string text = sampleWithPublishedLines();
  const std::size_t at = text.find("0.8685562");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 9, "0.8695562");
  const std::string found = publishedFindings(checkLines(text, {}, 2));
  // The beryllium entry's header is on line 61 (line 49 of the sample, after 12 published lines).
  EXPECT_NE(found.find("t.src:61: warning: Be (nei 4, zz 4.0, key 2): kinetic energy 14.5714"),
            std::string::npos)
      << found;
  EXPECT_NE(found.find("differs from the published T = 14.573023130 (line 4) by 1.1e-04 relative"),
            std::string::npos)
      << found;
  // Every published-energy finding is the beryllium entry's.
  std::size_t lines = 0;
  for (std::size_t i = 0; i < found.size(); i = found.find('\n', i) + 1) {
    ++lines;
    EXPECT_EQ(found.compare(i, 10, "t.src:61: "), 0) << found;
  }
  EXPECT_GE(lines, 1u);
}

TEST(PublishedEnergy, LinesThatNameNoEntryOrCannotBeRead) {
  const std::string text = sampleWithPublishedLines(
      "c published nei=26 zz=26.0 key=2 term=5D E=-1262.4 T=1262.4 V=-2524.8\n"
      "c published nei=18 zz=18.0 key=2 term=1S E=-526.8 T=x V=-1053.6\n"
      "c published nei=2 zz=2.0 key=2 term=1S E=-2.86 T=2.86 V=-5.72\n");
  const std::string found = publishedFindings(checkLines(text, {}, 2));
  EXPECT_NE(found.find("t.src:14: warning: the published energies name no entry of the library "
                       "(nei 26, zz 26.0, key 2)"),
            std::string::npos)
      << found;
  EXPECT_NE(found.find("t.src:15: warning: published energies that cannot be read: T: not a number: x"),
            std::string::npos)
      << found;
  EXPECT_NE(found.find("t.src:16: warning: the published energies name the entry at line 36, "
                       "which line 2 names already"),
            std::string::npos)
      << found;
}

// Energies of another term than the header's are not compared with it.
TEST(PublishedEnergy, AnotherTermIsNamed) {
  std::string text = sampleWithPublishedLines();
  const std::size_t at = text.find("nei=6 zz=6.0 key=2 term=3P");
  text.replace(text.find("3P", at), 2, "1D");
  const std::string found = publishedFindings(checkLines(text, {}, 2));
  EXPECT_NE(found.find("C (nei 6, zz 6.0, key 2): the published energies (line 5) are of the term "
                       "1D, the header's is 3P: they are not compared"),
            std::string::npos)
      << found;
}

}  // namespace
}  // namespace stotab::test
