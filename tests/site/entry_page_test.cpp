// The entry's own page: its title and configuration, every orbital's expansion
// (f included) grouped by shared basis, the term's energies beside the
// report's, the checks' findings, and the links to its other files.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "site/entry_page.h"

namespace stotab {
namespace {

struct Orbital {
  std::int32_t nl, occupation;
  std::vector<StoTerm> terms;
};

WaveFunction function(std::int32_t nei, std::int32_t Z, std::int32_t Nspin, std::int32_t Ltot,
                      const std::vector<Orbital>& orbitals) {
  WaveFunction wf;
  wf.nei = nei;
  wf.Z = Z;
  wf.key = 2;
  wf.Nspin = Nspin;
  wf.Ltot = Ltot;
  for (const Orbital& orbital : orbitals) {
    WfTable& table = wf.tables[static_cast<std::size_t>(wf.mxtabs++)];
    table.nl = orbital.nl;
    table.occupation = orbital.occupation;
    for (const StoTerm& term : orbital.terms) table.terms[static_cast<std::size_t>(table.nterms++)] = term;
  }
  return wf;
}

struct Page {
  std::string html;
  explicit Page(const WaveFunction& wf, const TermEnergies* term,
                const std::vector<Finding>& findings = {}) {
    Evaluation results;
    results.energy.totalEnergy = -100.0;
    results.energy.virialRatio = -2.0;
    SiteEntryContext context;
    context.name = "Ce+-k2";
    context.libraryTitle = "Ions";
    context.findings = findings;
    context.term = term;
    const CitationSettings citations;
    const EvaluatedEntry entry{wf, results, {}, 0, citations, "lib/ions.src", 3, 42, {}, &context};
    html = entryPageHtml(entry);
  }
  bool has(const std::string& text) const { return html.find(text) != std::string::npos; }
};

// 1s and 2s on one basis share a table; 3s on another has its own; the 4f
// orbital has its table too.
const WaveFunction kCerium = function(
    57, 58, 2, 3,
    {{10, 2, {{10, 0.9, 50.5}, {20, 0.1, 20.25}}},
     {20, 2, {{10, -0.3, 50.5}, {20, 1.05, 20.25}}},
     {30, 2, {{10, 0.1, 50.5}, {30, 1.0, 9.0}}},
     {43, 1, {{43, 0.75, 6.5}, {43, 0.3, 2.125}}}});

TEST(EntryPage, TitleConfigurationAndEveryExpansion) {
  const Page page(kCerium, nullptr);
  EXPECT_TRUE(page.has("<title>Ce+ (2F, key 2): analytic Hartree-Fock wave function</title>"));
  EXPECT_TRUE(page.has("<meta name=\"viewport\""));
  EXPECT_TRUE(page.has("<dd>1s<sup>2</sup> 2s<sup>2</sup> 3s<sup>2</sup> 4f<sup>1</sup></dd>"));
  EXPECT_TRUE(page.has("<dd>57 (cation, charge +1)</dd>"));
  EXPECT_TRUE(page.has("<dd>lib/ions.src, entry 3 (line 42): Ions</dd>"));
  EXPECT_TRUE(page.has("<caption>1s, 2s</caption>"));
  EXPECT_TRUE(page.has("<caption>3s</caption>"));
  EXPECT_TRUE(page.has("<caption>4f</caption>"));
  // A 4f term as read: its nl, exponent and coefficient.
  EXPECT_TRUE(page.has("<td>4f</td><td class=\"number\">2.125</td><td class=\"number\">0.3</td>"));
  // Every table scrolls inside its box.
  std::size_t tables = 0, boxes = 0;
  for (std::size_t at = 0; (at = page.html.find("<table", at)) != std::string::npos; ++at) ++tables;
  for (std::size_t at = 0; (at = page.html.find("<div class=\"table-scroll\">\n<table", at)) !=
                           std::string::npos;
       ++at)
    ++boxes;
  EXPECT_EQ(tables, boxes);
  EXPECT_GT(tables, 3u);
}

TEST(EntryPage, LinksToItsFilesAndItsIndexPage) {
  const Page page(kCerium, nullptr);
  for (const char* link : {"href=\"Ce+-k2.htm\"", "href=\"Ce+-k2.out\"", "href=\"Ce+-k2.json\"",
                           "href=\"../hf55-118.htm\"", "href=\"../index.html\"",
                           "src=\"Ce+-k2-density-log.svg\"", "src=\"Ce+-k2-formfactor.svg\""})
    EXPECT_TRUE(page.has(link)) << link;
  EXPECT_TRUE(page.has("citations on this site are placeholders") == false);
}

// The term's energies stand beside the report's; a row is marked where they
// differ by more than one part in a million (1e-4 hartree of 100; 1e-3 is).
TEST(EntryPage, TermEnergiesBesideTheReportsMarkedWhereTheyDiffer) {
  TermEnergies term;
  term.total = -100.001;
  term.virial = -2.0000000001;
  term.average = -99.5;
  const Page page(kCerium, &term);
  EXPECT_TRUE(page.has("<tr><td>Total energy E</td><td class=\"number\">-100.00100000</td>"
                       "<td class=\"number\">-100.00000000</td><td class=\"differs\">&ne;</td>"));
  EXPECT_TRUE(page.has("<tr><td>Virial ratio V/T</td><td class=\"number\">-2.00000000</td>"
                       "<td class=\"number\">-2.00000000</td><td></td></tr>"));
  EXPECT_TRUE(page.has("Configuration-average energy: -99.50000000 hartree."));

  TermEnergies none;
  none.reason = "the term 2F occurs twice";
  EXPECT_TRUE(Page(kCerium, &none).has("The term has no energy of its own: the term 2F occurs "
                                       "twice.</p>"));
}

TEST(EntryPage, TheChecksFindings) {
  EXPECT_TRUE(Page(kCerium, nullptr).has("find nothing in this entry"));
  const Page page(kCerium, nullptr,
                  {{Severity::Warning, "norm", 44, 0, "norm of 2s is 1.1 <off>"}});
  EXPECT_TRUE(page.has("<li><strong>warning</strong> (norm, line 44): norm of 2s is 1.1 "
                       "&lt;off&gt;</li>"));
}

}  // namespace
}  // namespace stotab
