// `stotab site`: the tree of a whole library, entry files equal to the run
// without arguments, the index pages and their links, the same tree for every
// thread count, skipped entries, a refused config, and running again.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "broken_library.h"
#include "documented_run.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoLibrary = demoLibrary();
const fs::path kGoldenLibrary = goldenLibrary();
const std::set<std::string> kIndexPages = {"hf02-18.htm", "hf19-54.htm", "hf55-118.htm",
                                           "hf_excit.htm", "index.html"};
constexpr const char* kSuffixes[] = {".html",         ".htm",           ".out",
                                     ".json",         "-density.svg",   "-density-log.svg",
                                     "-momentum.svg", "-compton.svg",   "-formfactor.svg"};

std::string siteOf(const fs::path& library) { return "site '" + library.string() + "' site"; }

// The file names of a tree.
std::set<std::string> namesOf(const std::map<std::string, std::string>& tree) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : tree) names.insert(name);
  return names;
}

// The start and index pages, then every output in tables/ for each name.
std::set<std::string> siteFiles(std::initializer_list<std::string> names) {
  std::set<std::string> files = kIndexPages;
  files.insert("site.json");
  for (const std::string& name : names) {
    for (const char* suffix : kSuffixes) files.insert("tables/" + name + suffix);
  }
  return files;
}

// The targets of the links of a page, in page order.
std::vector<std::string> linksOf(const std::string& page) {
  static const std::regex kHref(R"rx(href="([^"]*)")rx", std::regex::icase);
  std::vector<std::string> links;
  for (std::sregex_iterator it(page.begin(), page.end(), kHref), end; it != end; ++it) {
    links.push_back((*it)[1]);
  }
  return links;
}

TEST(SiteCommand, EveryDemoEntryEqualsTheRunWithoutArguments) {
  TempDir dir;
  const auto result = runTool(dir.path(), siteOf(kDemoLibrary));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "stotab site: warning: the citations of key 2 name placeholder authors; the pages say "
            "so (name the authors in a --config file)\n"
            "stotab site: 8 entry pages and 5 index pages in site (78 files written, 0 unchanged), "
            "0 entries skipped\n");
  const auto tree = readTree(dir / "site");
  EXPECT_EQ(namesOf(tree), siteFiles({"He-k2", "Li-k2", "Be-k2", "C-k2", "Ne-k2", "Ar-k2",
                                      "Cr-k2", "Nb-k2"}));
  for (const DemoEntry& entry : kDemoEntries) {
    SCOPED_TRACE(entry.name);
    const DocumentedRun run = documentedRun(kDemoLibrary, entry.selection);
    EXPECT_EQ(tree.at("tables/" + std::string(entry.name) + ".out"), run.out);
    EXPECT_EQ(tree.at("tables/" + std::string(entry.name) + ".htm"), run.htm);
  }
}

TEST(SiteCommand, TreeIsTheSameForEveryJobCount) {
  TempDir dir;
  writeFile(dir / "broken.src", kBrokenLibrary);
  for (const fs::path& library : {kGoldenLibrary, kDemoLibrary, dir / "broken.src"}) {
    SCOPED_TRACE(library);
    TempDir one, eight;
    const auto first = runTool(one.path(), siteOf(library) + " --jobs 1");
    const auto second = runTool(eight.path(), siteOf(library) + " --jobs 8");
    EXPECT_EQ(first.status, second.status);
    EXPECT_EQ(first.err, second.err);
    EXPECT_EQ(readTree(one / "site"), readTree(eight / "site"));
  }
}

// Entries go to the index page their own pages link back to: nei up to 18,
// 19 to 54, keys of 100 and above; tabulated entries of more than 54
// electrons (Nd-2 has 62) have a page of their own, and their pages link back
// to the page of 19 and more, which links to it. Every index page links to
// the others and to the start page.
TEST(SiteCommand, EntriesAreListedWhereTheirPagesLinkBack) {
  TempDir dir;
  ASSERT_EQ(runTool(dir.path(), siteOf(kGoldenLibrary)).status, 0);
  const struct {
    std::string index;
    std::vector<std::string> pages;
    std::string back;
  } expected[] = {
      {"hf02-18.htm", {"tables/He-k1.htm", "tables/Ca+2-k2.htm"}, "hf02-18.htm"},
      {"hf19-54.htm", {"tables/Ar--k3.htm", "tables/Ga+-k50.htm"}, "hf19-54.htm"},
      {"hf55-118.htm", {"tables/Nd-2-k99.htm"}, "hf19-54.htm"},
      {"hf_excit.htm", {"tables/Rb+-k100.htm"}, "hf_excit.htm"},
  };
  for (const auto& [index, pages, back] : expected) {
    SCOPED_TRACE(index);
    std::vector<std::string> listed, others;
    for (const std::string& link : linksOf(readFile(dir / "site" / index))) {
      if (link.starts_with("tables/") && link.ends_with(".htm")) listed.push_back(link);
      if (kIndexPages.contains(link)) others.push_back(link);
    }
    EXPECT_EQ(listed, pages);
    EXPECT_EQ(others.size(), kIndexPages.size() - 1);
    EXPECT_EQ(std::find(others.begin(), others.end(), index), others.end());
    for (const std::string& page : pages) {
      EXPECT_NE(readFile(dir / "site" / page).find("href=\"../" + back), std::string::npos) << page;
    }
  }
}

// Every relative link of every page of the site reaches a file of the site.
TEST(SiteCommand, EveryLinkReachesAFile) {
  for (const fs::path& library : {kGoldenLibrary, kDemoLibrary}) {
    TempDir dir;
    ASSERT_EQ(runTool(dir.path(), siteOf(library)).status, 0);
    std::size_t checked = 0;
    for (const auto& [name, bytes] : readTree(dir / "site")) {
      if (!name.ends_with(".htm") && !name.ends_with(".html")) continue;
      for (std::string link : linksOf(bytes)) {
        if (link.find("://") != std::string::npos) continue;
        ++checked;
        link = link.substr(0, link.find('#'));
        if (link.empty()) continue;  // within the page
        const fs::path target = (dir / "site" / name).parent_path() / link;
        EXPECT_TRUE(fs::is_regular_file(target)) << name << " links to " << link;
      }
    }
    EXPECT_GT(checked, 0u);
  }
}

// The site's own pages: the start page, the index pages and the entries'
// pages (not the legacy pages).
TEST(SiteCommand, OwnPagesPassTheChecker) {
  if (std::system("command -v tidy > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "tidy is not installed (Debian package tidy): the pages are not checked";
  }
  // The golden library fills every index page; the demo library leaves the
  // database page without entries.
  for (const fs::path& library : {kGoldenLibrary, kDemoLibrary}) {
    TempDir dir;
    ASSERT_EQ(runTool(dir.path(), siteOf(library)).status, 0);
    for (const auto& [index, bytes] : readTree(dir / "site")) {
      if (!kIndexPages.contains(index) && !index.ends_with(".html")) continue;
      SCOPED_TRACE(library.filename().string() + ": " + index);
      const fs::path messages = dir / "tidy.txt";
      const int status = std::system(("tidy -q -e '" + (dir / "site" / index).string() +
                                      "' > '" + messages.string() + "' 2>&1")
                                         .c_str());
      // tidy exits with 2 for errors, 1 for warnings.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(messages);
    }
  }
}

TEST(SiteCommand, BrokenEntriesAreSkippedAndTheOthersWritten) {
  TempDir dir;
  writeFile(dir / "broken.src", kBrokenLibrary);
  const auto result = runTool(dir.path(), "site broken.src site");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            std::string(kUnreadableFault) + kZeroPowerFault +
                "stotab site: warning: the citations of key 1 and key 2 name placeholder authors; "
                "the pages say so (name the authors in a --config file)\n"
                "stotab site: 3 entry pages and 5 index pages in site (33 files written, 0 "
                "unchanged), 2 entries skipped\n");
  // The repeated He of key 1 keeps its name although an entry before it fails.
  EXPECT_EQ(namesOf(readTree(dir / "site")), siteFiles({"He-k1", "He-k1-2", "Li-k2"}));
  std::vector<std::string> listed;
  for (const std::string& link : linksOf(readFile(dir / "site/hf02-18.htm"))) {
    if (link.starts_with("tables/")) listed.push_back(link);
  }
  std::vector<std::string> expected;
  for (const char* name : {"He-k1", "He-k1-2", "Li-k2"}) {
    for (const char* suffix : {".html", ".htm", ".out", ".json", ".html#plots"}) {
      expected.push_back("tables/" + std::string(name) + suffix);
    }
  }
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(readFile(dir / "site/tables/Li-k2.out"), documentedRun(dir / "broken.src", "3 3.0 2").out);
}

// NAME.json is what `stotab props` writes for the entry: by default every
// section but the orbitals' R, R', R'' (on the entry's default ranges with 100
// points); the settings give the grids and the sections, or leave the JSON or
// the plots out (and their links with them).
TEST(SiteCommand, EntryJsonIsThePropsOutputWithTheSitesGrids) {
  TempDir dir;
  writeFile(dir / "atoms.src", readFile(kDemoLibrary));
  writeFile(dir / "dense.toml", "[site]\njson_orbitals = true\nr_grid = \"0.5:2:4\"\n"
                                 "p_grid = \"1e-4:100:100:log\"\ns_grid = \"0:2:100\"\n");
  writeFile(dir / "bare.toml", "[site]\njson = false\nplots = false\n");
  writeFile(dir / "grids.toml", "[site]\nr_grid = \"1e-5:50:100:log\"\n"
                                 "p_grid = \"1e-4:100:100:log\"\ns_grid = \"0:2:100\"\n");
  ASSERT_EQ(runTool(dir.path(), "site atoms.src site --config grids.toml").status, 0);
  ASSERT_EQ(runTool(dir.path(), "site atoms.src dense --config dense.toml").status, 0);
  ASSERT_EQ(runTool(dir.path(), "site atoms.src bare --config bare.toml").status, 0);
  const std::string grids = " --r-grid 1e-5:50:100:log --p-grid 1e-4:100:100:log --s-grid 0:2:100";
  for (const auto& [number, name] : {std::pair{1, "He-k2"}, std::pair{8, "Nb-k2"}}) {
    SCOPED_TRACE(name);
    const std::string entry = "props atoms.src --entry " + std::to_string(number);
    const auto props = runTool(dir.path(), entry + grids +
                                               " --what moments,density,momentum,compton,"
                                               "formfactor,basis,report");
    ASSERT_EQ(props.status, 0);
    EXPECT_EQ(readFile(dir / "site/tables" / (std::string(name) + ".json")), props.out);
    const auto dense = runTool(dir.path(), entry + " --r-grid 0.5:2:4 --p-grid 1e-4:100:100:log "
                                                   "--s-grid 0:2:100");
    EXPECT_EQ(readFile(dir / "dense/tables" / (std::string(name) + ".json")), dense.out);
  }
  const auto bare = readTree(dir / "bare");
  for (const auto& [file, bytes] : bare) {
    EXPECT_FALSE(file.ends_with(".json") && file != "site.json") << file;
    EXPECT_FALSE(file.ends_with(".svg")) << file;
    EXPECT_EQ(bytes.find(".json\""), std::string::npos) << file;
    EXPECT_EQ(bytes.find(".svg\""), std::string::npos) << file;
    EXPECT_EQ(bytes.find("#plots\""), std::string::npos) << file;
  }
}

// A grid that cannot be read is refused before anything is written.
TEST(SiteCommand, RefusedGridWritesNothing) {
  TempDir dir;
  writeFile(dir / "site.toml", "[site]\n\np_grid = \"1:0:5\"\n");
  const auto result = runTool(dir.path(), siteOf(kDemoLibrary) + " --config site.toml");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err.rfind("stotab site: site.toml:3: key 'site.p_grid': ", 0), 0u) << result.err;
  EXPECT_FALSE(fs::exists(dir / "site"));
}

// The site of 54 heavy and light atoms and ions, with every output, stays
// under 10 MB.
TEST(SiteCommand, FiftyFourEntriesStayUnderTenMegabytes) {
  TempDir dir;
  const std::string published = readFile(fs::path(STOTAB_SOURCE_DIR) / "tests/site/published.src");
  // The title and comments, then the 12 entries again and again up to 54.
  const std::size_t first = published.find("\n\n") + 2;
  std::vector<std::string> entries;
  for (std::size_t at = first, end; at < published.size(); at = end + 2) {
    end = published.find("\n\n", at);
    if (end == std::string::npos) end = published.size();
    entries.push_back(published.substr(at, end - at) + "\n\n");
  }
  std::string library = published.substr(0, first);
  for (std::size_t i = 0; i < 54; ++i) library += entries[i % entries.size()];
  writeFile(dir / "atoms.src", library);
  const auto result = runTool(dir.path(), "site atoms.src site");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("54 entry pages"), std::string::npos) << result.err;
  std::size_t bytes = 0;
  for (const auto& [file, content] : readTree(dir / "site")) bytes += content.size();
  EXPECT_LT(bytes, 10'000'000u);
}

TEST(SiteCommand, RefusedConfigWritesNothing) {
  TempDir dir;
  writeFile(dir / "site.toml", "[database]\nauthor = \"A & B\"\n");
  const auto result = runTool(dir.path(), siteOf(kDemoLibrary) + " --config site.toml");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "stotab site: site.toml:2: key 'database.author': character '&' at position 3 is "
            "markup (values are printable ASCII without < > & \")\n");
  EXPECT_FALSE(fs::exists(dir / "site"));

  // A huge value is a usage error named by its size, not echoed, and not the
  // library's fault.
  writeFile(dir / "huge.toml", "[database]\nauthor = \"" + std::string(50'000'000, 'a') + "\"\n");
  const auto huge = runTool(dir.path(), siteOf(kDemoLibrary) + " --config huge.toml");
  EXPECT_EQ(huge.status, 2);
  EXPECT_EQ(huge.err,
            "stotab site: huge.toml: larger than a settings file may be (at most 65536 bytes)\n");
  EXPECT_FALSE(fs::exists(dir / "site"));
}

// A second run replaces the files of the site that changed, leaves those that
// hold the same bytes and every other file as they are; no temporary file
// stays behind.
TEST(SiteCommand, RunningAgainReplacesOnlyItsOwnChangedFiles) {
  TempDir dir;
  ASSERT_EQ(runTool(dir.path(), siteOf(kDemoLibrary)).status, 0);
  auto expected = readTree(dir / "site");
  writeFile(dir / "site/tables/Ar-k2.htm", "an old page");
  writeFile(dir / "site/hf02-18.htm", "an old index");
  writeFile(dir / "site/notes.txt", "the maintainer's notes");
  writeFile(dir / "site/tables/Xe-k1.htm", "a page of another library");
  // What an interrupted run left behind (a temporary file of the tool's
  // naming that no process holds) goes; a look-alike of another naming stays.
  writeFile(dir / "site/tables/.Ar-k2.json.stotab-q2Zx8PLm04Tr.tmp", "partial");
  writeFile(dir / "site/tables/.Ar-k2.json.tmp", "someone else's");
  // A file replaced by rename leaves its other name with the old bytes; one
  // left alone is still the same file.
  fs::create_hard_link(dir / "site/tables/Ar-k2.htm", dir / "old-Ar.htm");
  fs::create_hard_link(dir / "site/tables/Ne-k2.out", dir / "same-Ne.out");
  const auto again = runTool(dir.path(), siteOf(kDemoLibrary));
  ASSERT_EQ(again.status, 0);
  // 8 entries of 4 files and 4 index pages, of which the two above changed.
  EXPECT_EQ(again.err,
            "stotab site: warning: the citations of key 2 name placeholder authors; the pages say "
            "so (name the authors in a --config file)\n"
            "stotab site: 8 entry pages and 5 index pages in site (2 files written, 76 "
            "unchanged), 0 entries skipped\n");
  expected["notes.txt"] = "the maintainer's notes";
  expected["tables/Xe-k1.htm"] = "a page of another library";
  expected["tables/.Ar-k2.json.tmp"] = "someone else's";
  EXPECT_EQ(readTree(dir / "site"), expected);
  EXPECT_EQ(readFile(dir / "old-Ar.htm"), "an old page");
  EXPECT_TRUE(fs::equivalent(dir / "same-Ne.out", dir / "site/tables/Ne-k2.out"));
}

// Nothing is written when an output would be the library, or when the library
// holds no entries; line ends of a CR alone are named.
TEST(SiteCommand, RefusedLibrariesWriteNothing) {
  TempDir dir;
  writeFile(dir / "lib.src", readFile(kDemoLibrary));
  fs::create_directories(dir / "site/tables");
  fs::create_symlink("../../lib.src", dir / "site/tables/Ne-k2.out");
  const auto own = runTool(dir.path(), "site lib.src site");
  EXPECT_EQ(own.status, 3);
  EXPECT_EQ(own.err, "stotab site: site/tables/Ne-k2.out: is the same file as lib.src\n");
  EXPECT_EQ(readFile(dir / "lib.src"), readFile(kDemoLibrary));
  EXPECT_EQ(readTree(dir / "site").size(), 1u);  // the link alone

  writeFile(dir / "empty.src", "a title\nc a comment\n\n");
  std::string crOnly = readFile(kDemoLibrary);
  std::erase(crOnly, '\r');
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  writeFile(dir / "cr.src", crOnly);
  const struct {
    const char* library;
    const char* message;
  } cases[] = {
      {"empty.src", "stotab site: empty.src: no entries; nothing written\n"},
      {"cr.src",
       "stotab site: cr.src: no entries (its lines end with a CR alone, which is not a line end "
       "here: the whole file reads as its title line; convert the line ends to LF or CR LF); "
       "nothing written\n"},
  };
  for (const auto& c : cases) {
    const auto result = runTool(dir.path(), "site " + std::string(c.library) + " out");
    EXPECT_EQ(result.status, 1) << c.library;
    EXPECT_EQ(result.err, c.message);
    EXPECT_FALSE(fs::exists(dir / "out")) << c.library;
  }
}

TEST(SiteCommand, FilesThatCannotBeWritten) {
  TempDir dir;
  writeFile(dir / "site", "a file, not a folder");
  const auto result = runTool(dir.path(), siteOf(kDemoLibrary));
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "stotab site: site/tables: Not a directory\n");
  const auto missing = runTool(dir.path(), "site missing.src out");
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err.rfind("stotab site: missing.src: ", 0), 0u);
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(SiteCommand, HelpShowsExamplesAndExitStatuses) {
  TempDir dir;
  const auto result = runTool(dir.path(), "site --help");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("usage: stotab site [OPTIONS] LIBRARY..."), std::string::npos);
  EXPECT_NE(result.out.find("Example:\n  stotab site "), std::string::npos);
  EXPECT_NE(result.out.find("Exit status: 0 when"), std::string::npos);
  const auto usage = runTool(dir.path(), "site only-one-argument");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("stotab site: OUTDIR is required", 0), 0u) << usage.err;
}

// The settings given reach the pages, and the index page carries the whole
// title line, longer than the 80 columns the reader of values keeps.
TEST(SiteCommand, ConfigAndTheWholeTitleLineReachTheIndexPage) {
  TempDir dir;
  const std::string demo = readFile(kDemoLibrary);
  const std::string title = "Tables " + std::string(100, 'x') + " the end of the title";
  writeFile(dir / "atoms.src", title + demo.substr(demo.find('\n')));
  writeFile(dir / "site.toml", "[rhf_1993]\nfirst_author = \"O'Hara, B.\"\n");
  const auto result = runTool(dir.path(), "site atoms.src site --config site.toml");
  ASSERT_EQ(result.status, 0);
  // The settings name the authors of key 2, the only family: no placeholders.
  EXPECT_EQ(result.err.find("placeholder"), std::string::npos) << result.err;
  const std::string index = readFile(dir / "site/hf02-18.htm");
  EXPECT_EQ(index.find("placeholders"), std::string::npos);
  EXPECT_NE(index.find("<p class=\"library\"><span class=\"file\">atoms.src</span>: " + title +
                       "</p>"),
            std::string::npos);
  EXPECT_NE(index.find("O&#39;Hara, B."), std::string::npos);
  EXPECT_NE(readFile(dir / "site/tables/Ne-k2.htm").find("O'Hara, B."), std::string::npos);
}

// A file replaced by rename leaves another name of the old file (a hard
// link) as it was; a file written in place would change both.
TEST(SiteCommand, FilesAreReplacedNotWrittenInPlace) {
  TempDir dir;
  ASSERT_EQ(runTool(dir.path(), siteOf(kDemoLibrary)).status, 0);
  writeFile(dir / "site/hf02-18.htm", "an old index");
  writeFile(dir / "site/tables/Ar-k2.out", "an old report");
  fs::create_hard_link(dir / "site/hf02-18.htm", dir / "index-link");
  fs::create_hard_link(dir / "site/tables/Ar-k2.out", dir / "report-link");
  ASSERT_EQ(runTool(dir.path(), siteOf(kDemoLibrary)).status, 0);
  EXPECT_EQ(readFile(dir / "index-link"), "an old index");
  EXPECT_EQ(readFile(dir / "report-link"), "an old report");
  EXPECT_NE(readFile(dir / "site/hf02-18.htm"), "an old index");
}

}  // namespace
}  // namespace stotab::test
