// The HTML page "stotab.htm" for tabulated wave functions (keys below 100):
// title by electron count, ion line, citation of the data-set family, one
// expansion table per l with the orbitals of that l side by side, energies,
// tests, and links back to the index page for the electron count.

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_formatter.h"
#include "reports/citations.h"
#include "reports/element_tables.h"
#include "reports/page_parts.h"
#include "reports/report_parts.h"
#include "reports/reports.h"

namespace stotab {

namespace {

// The five templates of an orbital group of m columns. They follow one rule
// for every m; the table width grows by 100 per column.
struct GroupTemplates {
  RecordTemplate head;
  RecordTemplate orbitalHeader;
  RecordTemplate termRow;
  RecordTemplate energyTable;
  RecordTemplate momentsTable;
};

std::string repeated(std::string_view piece, int m) {
  std::string text;
  for (int k = 0; k < m; ++k) text += piece;
  return text;
}

std::string tableWidth(int m) { return std::to_string(180 + 100 * m); }

std::string headText(int m) {
  const std::string coefficientCell =
      m == 1 ? std::string(R"('<TD align=center width=100 >')")
             : "'<TD align=center width=" + std::to_string(100 * m) +
                   " colspan=" + std::to_string(m) + ">'";
  return "(/,'<TABLE width=" + tableWidth(m) + " border=2 >'," +
         R"(/,'<TR>',/,'<TD align=center width=40  rowspan=2>       j  </TD>',/,'<TD align=center width=140 colspan=2 >  S <sub> nl <sub> j',' </sub> </sub>(&alpha;<sub> j </sub>,r)  </TD>',/,)" +
         coefficientCell +
         R"(,'   C<sub> j </sub> </TD>',/,'</TR><TR>',/,'<TD align=center width=60>  nl <sub> j </sub> </TD>',/,'<TD align=center width=80>  &alpha;<sub> j</sub> </TD>'))";
}

std::string orbitalHeaderText(int m) {
  if (m == 1) return R"((/,'<TD align=center width=100>  ',I1,A1,'- electron </TD>',/,/,'</TR><TR>'))";
  return "(/," + repeated(R"('<TD align=center width=100> ',I1,A1,' - electron </TD>',/,)", m) +
         R"(/,'</TR><TR>'))";
}

std::string termRowText(int m) {
  return R"((/,'<TD align=center width=40>   ',I2,'    </TD>',/,'<TD align=center width=60>   ',I1,A1,' </TD>',/,'<TD align=center width=80>   ',F12.6,' </TD>')" +
         repeated(R"(,/,'<TD align=center width=100>  ',F14.8,'  </TD>')", m) + ")";
}

std::string energyTableText(int m) {
  return "(/,'<TABLE width=" + tableWidth(m) + " border=2 >'," +
         R"(/,'<TR>',/,'<TD align=center width=180>  ORB.ENERGY,a.u.  </TD>')" +
         repeated(R"(,/,'<TD align=center width=100> ',3X,F12.6,3X,' </TD>')", m) +
         R"(,/,'</TR>',1X))";
}

// A group of one orbital shows its moments with six decimals, a wider one
// with eight.
std::string momentsTableText(int m) {
  static constexpr std::string_view kLabels[] = {
      R"('<TD align=center width=180>  NORM           </TD>')",
      R"('<TD align=center width=180>  &lt; R &gt;    </TD>')",
      R"('<TD align=center width=180>  &lt; R2 &gt;   </TD>')",
      R"('<TD align=center width=180>  &lt; 1/R &gt;  </TD>')",
      R"('<TD align=center width=180>  &lt; 1/R**2 &gt; </TD>')",
  };
  const std::string_view valueCell =
      m == 1 ? R"(,/,'<TD align=center width=100> ',3X,F12.6,3X,' </TD>')"
             : R"(,/,'<TD align=center width=100> ',3X,F14.8,3X,' </TD>')";
  std::string text = "(/,'<TABLE width=" + tableWidth(m) + " border=2 >',/,'<TR>',/,";
  for (std::size_t row = 0; row < std::size(kLabels); ++row) {
    if (row > 0) text += R"(,/,'</TR>',/,)";
    text += kLabels[row];
    text += repeated(valueCell, m);
  }
  return text + ",1X)";
}

// Templates for group sizes 1..20, each assembled on its first use: a page
// needs only the sizes of its own groups.
const GroupTemplates& groupTemplates(int m) {
  static std::array<std::once_flag, kMaxTables> assembled;
  static std::array<std::optional<GroupTemplates>, kMaxTables> cache;
  const auto slot = static_cast<std::size_t>(m - 1);
  std::call_once(assembled[slot], [m, slot] {
    cache[slot].emplace(GroupTemplates{
        RecordTemplate(headText(m)), RecordTemplate(orbitalHeaderText(m)),
        RecordTemplate(termRowText(m)), RecordTemplate(energyTableText(m)),
        RecordTemplate(momentsTableText(m))});
  });
  return *cache[slot];
}

// The links back to the index page, at the top and in the closing records.
struct IndexLinks {
  RecordTemplate top;
  RecordTemplate closing;
};

IndexLinks linksTo(std::string_view indexPage) {
  return {RecordTemplate("(" + topLinkElement(indexPage, 18) + ",/)"),
          RecordTemplate("(/," + closingLinkElement(indexPage) + ",/," +
                         std::string(kFontEndElement) + ",/," +
                         std::string(kDocumentEndElement) + ",/)")};
}

const IndexLinks& indexLinks(const WaveFunction& wf) {
  static const IndexLinks kFirst = linksTo(kFirstTabulatedIndex);
  static const IndexLinks kSecond = linksTo(kSecondTabulatedIndex);
  return indexPageOf(wf) == kFirstTabulatedIndex ? kFirst : kSecond;
}

// The title spells the valence configuration by electron count. Outside the
// table's range it shows the last loaded orbital (n 0, a blank letter and no
// electrons when none was loaded) in the one-shell form.
void writeTitle(RecordTarget& page, const WaveFunction& wf) {
  static const RecordTemplate kOneShell{
      R"((/,' <p> <font size="7" color="green"><strong>','(',I1,A1,' <sup> ',I2,'  </sup> )',' <sup> ',I1,'  </sup> ',A1,' &nbsp; &nbsp; &nbsp;'))"};
  static const RecordTemplate kTwoShells{
      R"((/,' <p> <font size="7" color="green"><strong>','(',I1,A1,' <sup> ',I2,'  </sup> ',I1,A1,' <sup> ',I2,'  </sup>) ',' <sup> ',I1,'  </sup> ',A1,' &nbsp; &nbsp; &nbsp;'))"};

  const std::string_view term = termLetter(wf.Ltot);
  const std::optional<ValenceConfig> config = valenceConfig(wf.nei);
  if (!config) {
    std::int32_t n = 0;
    std::string_view letter = " ";
    std::int32_t occupation = 0;
    if (const int count = orbitalCount(wf); count > 0) {
      const WfTable& last = wf.tables[count - 1];
      n = principalOf(last.nl);
      letter = titleShellLetter(angularOf(last.nl));
      occupation = last.occupation;
    }
    RecordFormatter::write(page, kOneShell, {n, letter, occupation, wf.Nspin, term});
    return;
  }
  const std::int32_t n1 = principalOf(config->nl1);
  const std::string_view letter1 = titleShellLetter(angularOf(config->nl1));
  if (config->occ2 == 0) {
    RecordFormatter::write(page, kOneShell, {n1, letter1, config->occ1, wf.Nspin, term});
  } else {
    RecordFormatter::write(page, kTwoShells,
                           {n1, letter1, config->occ1, principalOf(config->nl2),
                            titleShellLetter(angularOf(config->nl2)), config->occ2, wf.Nspin,
                            term});
  }
}

// "<p align="left" >  <A href="address">address without scheme  </a>  </p>"
std::string linkRecord(std::string_view address) {
  return joined({R"('<p align="left" >  <A href="',)", quoted(address), R"(,'">',)",
                 quoted(withoutScheme(address)), R"(,'  </a>  </p>')"});
}

// The citation blocks are assembled from the settings at each write: a run
// writes one page, and a site passes its own settings.
RecordTemplate rhf1974Citation(const CitationSettings& citations) {
  return RecordTemplate(joined(
      {R"((/,'<p align="left">',' ROOTHAAN-HARTREE-FOCK WAVE FUNCTIONS: </p>',/,'<p align="left">  ',)",
       quoted(citations.rhf1974Authors),
       R"(,' // Atomic',' data and Nuclear data Tables v.14, 177-478 (1974) </p>'))"}));
}

RecordTemplate rhf1993Citation(const CitationSettings& citations) {
  const std::string author = quoted(citations.rhf1993FirstAuthor);
  return RecordTemplate(joined(
      {R"((/,'<p align="left">',' ROOTHAAN-HARTREE-FOCK WAVE FUNCTIONS: </p>',/,'<p align="left"> ',)",
       author,
       R"(,' et all, //',' Atomic Data and Nuclear Data Tables 53,113-162(1993) </p>',/,'<p align="left"> ',)",
       author, R"(,' at all //Phys. Rev. A46,',' 3691-3696(1992) </p>',/,)",
       linkRecord(citations.rhf1993Page), ")"}));
}

RecordTemplate relativisticCitation(const CitationSettings& citations) {
  return RecordTemplate(joined(
      {R"((/,'<p align="left">',' RELATIVISTIC WAVE FUNCTIONS: </p>',/,'<p align="left">',)",
       quoted(citations.relativistic1997Authors), R"(,'// Acta Cryst. A53, 749-762 (1997);</p>',/,)",
       quoted(citations.relativistic2001Authors),
       R"(,', // Acta Cryst.A57, 656-662 (2001)',' </p>',/,)",
       linkRecord(citations.relativisticPage), ")"}));
}

void writeCitation(RecordTarget& page, std::int32_t key, const CitationSettings& citations) {
  if (key == 1) {
    RecordFormatter::write(page, rhf1974Citation(citations));
  } else if (key == 2) {
    RecordFormatter::write(page, rhf1993Citation(citations));
  } else if (key == kRelativisticKey) {
    RecordFormatter::write(page, relativisticCitation(citations));
  }
}

// One expansion table for the orbitals of angular momentum l, side by side.
// The rows follow the group's first orbital: its terms give the row count, the
// nl label and the exponent; a later orbital shows 0 past its own terms.
void writeOrbitalGroup(RecordTarget& page, const WaveFunction& wf, const Evaluation& results,
                       std::int32_t l) {
  static const RecordTemplate kRowSeparator{R"((/,/,'</TR><TR>',/))"};
  static const RecordTemplate kTableEnd{R"((/,'</TR></TABLE>',/,/))"};

  std::vector<int> group;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    if (angularOf(wf.tables[i].nl) == l) group.push_back(i);
  }
  if (group.empty()) return;
  const int m = static_cast<int>(group.size());
  const GroupTemplates& templates = groupTemplates(m);
  const std::string_view letter = tableShellLetter(l);

  RecordFormatter::write(page, templates.head);

  std::vector<Item> items;
  for (int i : group) items.insert(items.end(), {principalOf(wf.tables[i].nl), letter});
  RecordFormatter::write(page, templates.orbitalHeader, items);

  const WfTable& first = wf.tables[group.front()];
  for (int j = 0; j < termCount(first); ++j) {
    items.clear();
    items.insert(items.end(),
                 {j + 1, principalOf(first.terms[j].nl), letter, first.terms[j].alpha});
    for (int i : group) {
      const WfTable& table = wf.tables[i];
      items.push_back(j < termCount(table) ? table.terms[j].C : 0.0);
    }
    RecordFormatter::write(page, templates.termRow, items);
    RecordFormatter::write(page, kRowSeparator);
  }
  RecordFormatter::write(page, kTableEnd);

  if (wf.key != kRelativisticKey) {
    items.clear();
    for (int i : group) items.push_back(wf.tables[i].energy);
    RecordFormatter::write(page, templates.energyTable, items);
  }

  items.clear();
  for (int i : group) items.push_back(results.moments[i].norm);
  for (int i : group) items.push_back(results.moments[i].meanR);
  for (int i : group) items.push_back(results.moments[i].meanR2);
  for (int i : group) items.push_back(results.moments[i].meanInvR);
  for (int i : group) items.push_back(results.moments[i].meanInvR2);
  RecordFormatter::write(page, templates.momentsTable, items);
  RecordFormatter::write(page, kTableEnd);
}

}  // namespace

void writeTabulatedPage(const WaveFunction& wf, const Evaluation& results,
                        const CitationSettings& citations, RecordTarget& page) {
  static const RecordTemplate kHead{"(" + documentHeadElements() + ")"};
  const IndexLinks& links = indexLinks(wf);
  RecordFormatter::write(page, kHead);
  RecordFormatter::write(page, links.top);
  writeTitle(page, wf);
  writeIonLine(page, wf, true);
  writeCitation(page, wf.key, citations);
  for (std::int32_t l = 0; l <= 2; ++l) writeOrbitalGroup(page, wf, results, l);
  if (wf.key != kRelativisticKey) writePageEnergies(page, results.energy);
  writePageTests(page, wf, results);
  RecordFormatter::write(page, links.closing);
}

}  // namespace stotab
