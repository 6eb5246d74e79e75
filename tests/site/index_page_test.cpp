// The index pages: rows from each entry's own orbitals and header, their
// order, the head with the library's title and the families' citations, and
// escaping of everything from the library or the settings.

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "site/html.h"
#include "site/index_page.h"

namespace stotab {
namespace {

struct Shell {
  std::int32_t nl, occupation;
};

WaveFunction atom(std::int32_t nei, std::int32_t Z, std::int32_t key, std::int32_t Nspin,
                  std::int32_t Ltot, std::initializer_list<Shell> shells) {
  WaveFunction wf;
  wf.nei = nei;
  wf.Z = Z;
  wf.key = key;
  wf.Nspin = Nspin;
  wf.Ltot = Ltot;
  for (const Shell& shell : shells) {
    wf.tables[static_cast<std::size_t>(wf.mxtabs)].nl = shell.nl;
    wf.tables[static_cast<std::size_t>(wf.mxtabs++)].occupation = shell.occupation;
  }
  return wf;
}

IndexRow row(const WaveFunction& wf, double total, double virial, const std::string& name,
             std::size_t order = 0) {
  auto results = std::make_unique<Evaluation>();
  results->energy.totalEnergy = total;
  results->energy.virialRatio = virial;
  return indexRowOf(wf, *results, name, order);
}

// The table rows of a page.
std::vector<std::string> tableRows(const std::string& page) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; (at = page.find("<tr><th scope=\"row\"", at)) != std::string::npos;) {
    const std::size_t end = page.find('\n', at);
    rows.push_back(page.substr(at, end - at));
    at = end;
  }
  return rows;
}

// Fe+ shows its own 3d6 4s1, not the 3d5 4s2 of the neutral atom with as many
// electrons; the relativistic key has no energies; a term past H has its
// spectroscopic letter (K for L = 7, J being left out).
// The label links to the entry's page, then come its other files.
TEST(IndexPage, RowsShowTheEntrysOwnOrbitalsAndEnergies) {
  const WaveFunction iron = atom(25, 26, 1, 6, 2,
                                 {{10, 2}, {20, 2}, {21, 6}, {30, 2}, {31, 6}, {32, 6}, {40, 1}});
  std::vector<IndexRow> rows = {
      row(iron, -1262.443665, -1.9999999, "Fe+-k1"),
      row(atom(19, 18, 3, 2, 0, {{10, 2}, {40, 1}}), -1.0, -2.0, "Ar--k3"),
      row(atom(20, 20, 1, 3, 7, {}), NAN, -2.0, "Ca-k1"),
  };
  for (IndexRow& r : rows) r.library = "lib/atoms.src";
  rows[1].json = rows[1].plots = false;
  rows[0].termEnergy = -1262.5;  // more than a millionth from the report's: both shown
  EXPECT_EQ(tableRows(indexPageHtml("hf19-54.htm", {}, rows, "tables", {})),
            (std::vector<std::string>{
                "<tr><th scope=\"row\"><a href=\"tables/Ar--k3.html\">Ar-</a></th>"
                "<td data-label=\"Z\" class=\"number\">18</td>"
                "<td data-label=\"Electrons\" class=\"number\">19</td>"
                "<td data-label=\"Charge\" class=\"number\">-1</td>"
                "<td data-label=\"Configuration\">1s<sup>2</sup> 4s<sup>1</sup></td>"
                "<td data-label=\"Term\"><sup>2</sup>S</td>"
                "<td data-label=\"Key\" class=\"number\">3</td>"
                "<td data-label=\"Library\">atoms.src</td>"
                "<td data-label=\"Term energy (hartree)\" class=\"number\">&ndash;</td>"
                "<td data-label=\"Virial ratio\" class=\"number\">&ndash;</td>"
                "<td data-label=\"Files\"><a href=\"tables/Ar--k3.htm\">legacy page</a> "
                "<a href=\"tables/Ar--k3.out\">report</a></td></tr>",
                "<tr><th scope=\"row\"><a href=\"tables/Ca-k1.html\">Ca</a></th>"
                "<td data-label=\"Z\" class=\"number\">20</td>"
                "<td data-label=\"Electrons\" class=\"number\">20</td>"
                "<td data-label=\"Charge\" class=\"number\">0</td>"
                "<td data-label=\"Configuration\"></td>"
                "<td data-label=\"Term\"><sup>3</sup>K</td>"
                "<td data-label=\"Key\" class=\"number\">1</td>"
                "<td data-label=\"Library\">atoms.src</td>"
                "<td data-label=\"Term energy (hartree)\" class=\"number\">&ndash;</td>"
                "<td data-label=\"Virial ratio\" class=\"number\">-2.00000000</td>"
                "<td data-label=\"Files\"><a href=\"tables/Ca-k1.htm\">legacy page</a> "
                "<a href=\"tables/Ca-k1.out\">report</a> <a href=\"tables/Ca-k1.json\">JSON</a> "
                "<a href=\"tables/Ca-k1.html#plots\">plots</a></td></tr>",
                "<tr><th scope=\"row\"><a href=\"tables/Fe+-k1.html\">Fe+</a></th>"
                "<td data-label=\"Z\" class=\"number\">26</td>"
                "<td data-label=\"Electrons\" class=\"number\">25</td>"
                "<td data-label=\"Charge\" class=\"number\">+1</td>"
                "<td data-label=\"Configuration\">1s<sup>2</sup> 2s<sup>2</sup> 2p<sup>6</sup> "
                "3s<sup>2</sup> 3p<sup>6</sup> 3d<sup>6</sup> 4s<sup>1</sup></td>"
                "<td data-label=\"Term\"><sup>6</sup>D</td>"
                "<td data-label=\"Key\" class=\"number\">1</td>"
                "<td data-label=\"Library\">atoms.src</td>"
                "<td data-label=\"Term energy (hartree)\" class=\"number\">-1262.50000000<br><span class=\"differs\">report: "
                "-1262.44366500 &ne;</span></td>"
                "<td data-label=\"Virial ratio\" class=\"number\">-1.99999990</td>"
                "<td data-label=\"Files\"><a href=\"tables/Fe+-k1.htm\">legacy page</a> "
                "<a href=\"tables/Fe+-k1.out\">report</a> <a href=\"tables/Fe+-k1.json\">JSON</a> "
                "<a href=\"tables/Fe+-k1.html#plots\">plots</a></td></tr>",
            }));
}

// The report's energy stands beside the term's only where they differ by more
// than one part in a million (here of 100 hartree: 1e-4).
TEST(IndexPage, ReportEnergyShownWhereItDiffers) {
  const struct {
    std::optional<double> term, report;
    bool differs;
  } cases[] = {
      {-100.0, -100.00005, false}, {-100.0, -100.0002, true}, {-100.0, -99.9998, true},
      {std::nullopt, -100.0, false}, {-100.0, std::nullopt, false},
  };
  for (const auto& c : cases) {
    IndexRow row;
    row.termEnergy = c.term;
    row.totalEnergy = c.report;
    EXPECT_EQ(reportDiffers(row), c.differs) << c.report.value_or(0.0);
  }
}

TEST(IndexPage, RowsByElectronCountThenZThenKeyThenFileOrder) {
  const std::vector<IndexRow> rows = {
      row(atom(18, 20, 2, 1, 0, {}), 0, 0, "Ca+2-k2", 0),
      row(atom(18, 18, 2, 1, 0, {}), 0, 0, "Ar-k2", 1),
      row(atom(18, 18, 1, 1, 0, {}), 0, 0, "Ar-k1", 2),
      row(atom(10, 10, 2, 1, 0, {}), 0, 0, "Ne-k2", 3),
      row(atom(18, 17, 2, 1, 0, {}), 0, 0, "Cl--k2", 4),
      row(atom(18, 18, 1, 1, 0, {}), 0, 0, "Ar-k1-2", 5),
  };
  const std::string page = indexPageHtml("hf02-18.htm", {}, rows, "tables", {});
  static const std::regex kPage(R"rx(href="tables/([^"]*)\.html")rx");
  std::vector<std::string> order;
  for (std::sregex_iterator it(page.begin(), page.end(), kPage), end; it != end; ++it) {
    order.push_back((*it)[1]);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Ne-k2", "Cl--k2", "Ar-k1", "Ar-k1-2", "Ar-k2",
                                             "Ca+2-k2"}));

  // Fewer electrons first even with a larger Z: Mg+2 (10 electrons) before Na (11).
  const std::string crossed = indexPageHtml(
      "hf02-18.htm", {},
      {row(atom(11, 11, 2, 2, 0, {}), 0, 0, "Na-k2", 0), row(atom(10, 12, 2, 1, 0, {}), 0, 0, "Mg+2-k2", 1)},
      "tables", {});
  EXPECT_LT(crossed.find("tables/Mg+2-k2.htm"), crossed.find("tables/Na-k2.htm"));
  EXPECT_NE(page.find("<caption>6 entries, by electron count, then Z</caption>"),
            std::string::npos);
}

// The page says what it lists, carries the library's title line escaped, and
// cites each family on it once.
TEST(IndexPage, HeadWithTitleLineAndCitations) {
  CitationSettings citations;
  citations.rhf1974Authors = "A <One>";
  const std::vector<IndexRow> rows = {
      row(atom(2, 2, 1, 1, 0, {}), 0, 0, "He-k1"), row(atom(3, 3, 3, 2, 0, {}), 0, 0, "Li-k3"),
      row(atom(4, 4, 1, 1, 0, {}), 0, 0, "Be-k1"), row(atom(5, 5, 7, 2, 1, {}), 0, 0, "B-k7")};
  const std::string page =
      indexPageHtml("hf02-18.htm", {{"lib/a&b.src", "Tables <&> \"of\" 'atoms' \xff"}}, rows,
                    "tables", citations);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>Tabulated wave functions: atoms and ions with up to 18 "
                       "electrons</title>\n",
                       0),
            0u);
  EXPECT_NE(page.find("<p class=\"library\"><span class=\"file\">lib/a&amp;b.src</span>: Tables "
                      "&lt;&amp;&gt; &quot;of&quot; &#39;atoms&#39; \xEF\xBF\xBD</p>\n"
                      "<ul class=\"citations\">\n"
                      "<li>Roothaan-Hartree-Fock wave functions (key 1): A &lt;One&gt;, Atomic "
                      "Data and Nuclear Data Tables 14, 177&ndash;478 (1974).</li>\n"
                      "<li>Relativistic wave functions (key 3): Authors of the 1997 paper, Acta "
                      "Cryst. A53, 749&ndash;762 (1997); Authors of the 2001 paper, Acta Cryst. "
                      "A57, 656&ndash;662 (2001). <a href=\"http://www.example.org/relativistic/\">"
                      "www.example.org/relativistic/</a></li>\n</ul>\n"),
            std::string::npos)
      << page;

  const std::string database = indexPageHtml(
      "hf_excit.htm", {}, {row(atom(2, 2, 100, 1, 0, {}), 0, 0, "He-k100"),
                            row(atom(3, 3, 101, 2, 0, {}), 0, 0, "Li-k101")},
      "tables", {});
  EXPECT_NE(database.find("<title>Wave functions of the Velkaro database</title>"),
            std::string::npos);
  EXPECT_NE(database.find("<ul class=\"citations\">\n<li>Wave functions of the Velkaro database "
                          "(keys 100 and above): Author of the database. <a href=\"http://"
                          "www.example.org/database/index.html\">http://www.example.org/"
                          "database/</a></li>\n</ul>\n"),
            std::string::npos);
}

TEST(IndexPage, PageWithoutEntries) {
  const std::string page = indexPageHtml("hf19-54.htm", {}, {}, "tables", {});
  EXPECT_NE(page.find("</h1>\n<p>The libraries hold no entry for this page.</p>\n</main>\n"),
            std::string::npos);
  EXPECT_EQ(page.find("<table"), std::string::npos);
  EXPECT_EQ(page.find("<ul class=\"citations\">"), std::string::npos);
}

TEST(IndexPage, Escaping) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain text", "plain text"},
      {"<a href=\"x\">&'", "&lt;a href=&quot;x&quot;&gt;&amp;&#39;"},
      {"caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x98\x80"},
      // Windows-1251 bytes, a cut sequence, an overlong form, a surrogate.
      {"\xCF\xF0\xE8", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a\xE2\x80", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      // U+10FFFD, the last code point of plane 16 that is a character, is kept;
      // F4 90 80 80 would be U+110000, past the last code point: four bytes
      // that are not UTF-8.
      {"\xF4\x8F\xBF\xBD", "\xF4\x8F\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Controls other than tab and line feed, DEL, a C1 control, a noncharacter.
      {"a\tb\x01\x7F\xC2\x85\xEF\xBF\xBE", "a\tb\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeHtml(c.text), c.escaped) << c.text;
}

// The boundaries: 18 | 19, 54 | 55 electrons; database keys on their own
// page whatever their electron count.
TEST(IndexPage, EachEntryHasOnePage) {
  const struct {
    std::int32_t nei, key;
    std::string_view page;
  } cases[] = {
      {1, 1, "hf02-18.htm"},    {18, 2, "hf02-18.htm"},    {19, 1, "hf19-54.htm"},
      {54, 3, "hf19-54.htm"},   {55, 2, "hf55-118.htm"},   {103, 99, "hf55-118.htm"},
      {150, 1, "hf55-118.htm"}, {60, 100, "hf_excit.htm"}, {2, 101, "hf_excit.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(siteIndexPageOf(atom(c.nei, c.nei, c.key, 1, 0, {})), c.page)
        << "nei " << c.nei << ", key " << c.key;
  }
}

}  // namespace
}  // namespace stotab
