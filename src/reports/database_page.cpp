// The HTML page "stotab.htm" for database wave functions (keys of 100 and
// above): the configuration of the loaded orbitals, ion line, the database's
// credit, one table per orbital with its energy and moments beneath it,
// energies, tests and the link back to the index of these functions.

#include <string>
#include <vector>

#include "records/record_formatter.h"
#include "reports/citations.h"
#include "reports/element_tables.h"
#include "reports/page_parts.h"
#include "reports/report_parts.h"
#include "reports/reports.h"

namespace stotab {

namespace {

// The configuration template for k orbitals: one triple written out for a
// single orbital, a group repeated k times for more.
const RecordTemplate& configurationTemplate(int k) {
  static const RecordTemplate kOne{
      R"((/,' <p> <font size="7" color="green"><strong>','(',I1,A1,' <sup> ',I3,' </sup> ',')'))"};
  static const std::vector<RecordTemplate> kMany = [] {
    std::vector<RecordTemplate> all;
    all.reserve(kMaxTables - 1);
    for (int count = 2; count <= kMaxTables; ++count) {
      all.emplace_back(
          R"((/,' <p> <font size="7" color="green"><strong>','(',)" + std::to_string(count) +
          R"((I1,A1,' <sup> ',I3,' </sup> '),')'))");
    }
    return all;
  }();
  return k == 1 ? kOne : kMany[static_cast<std::size_t>(k - 2)];
}

// The orbitals from the last to the first with their occupations; nothing
// when no orbital was loaded.
void writeConfiguration(RecordTarget& page, const WaveFunction& wf) {
  const int count = orbitalCount(wf);
  if (count == 0) return;
  RecordFormatter::write(page, configurationTemplate(count), configurationItems(wf));
}

// The credit is assembled from the settings at each write.
RecordTemplate credit(const CitationSettings& citations) {
  return RecordTemplate(joined({R"((/,'<p align="left">',)", quoted(citations.databaseAuthor),
                                R"(,' // Velkaro;</p>',/,'<p align="left" >  <A href="',)",
                                quoted(citations.databaseFirstPage), R"(,'">',)",
                                quoted(citations.databaseBase), R"(,'  </a>  </p>'))"}));
}

// The orbital's own table, one coefficient column; each term shows its own
// nl label. Beneath it the orbital energy and the moments.
void writeOrbital(RecordTarget& page, const WfTable& table, const RadialMoments& moments) {
  static const RecordTemplate kHead{
      R"((/,'<TABLE width=280 border=2 >',/,'<TR>',/,'<TD align=center width=40  rowspan=2>       j  </TD>',/,'<TD align=center width=140 colspan=2 >  S <sub> nl <sub> j',' </sub> </sub>(&alpha;<sub> j </sub>,r)  </TD>',/,'<TD align=center width=100 >','   C<sub> j </sub> </TD>',/,'</TR><TR>',/,'<TD align=center width=60>  nl <sub> j </sub> </TD>',/,'<TD align=center width=80>  &alpha;<sub> j</sub> </TD>',/,'<TD align=center width=100>  ',I1,A1,'- electron </TD>',/,'</TR><TR>'))"};
  static const RecordTemplate kTermRow{
      R"(('<TD align=center width=40>   ',I2,'    </TD>',/,'<TD align=center width=60>   ',I1,A1,' </TD>',/,'<TD align=center width=80>   ',F12.6,' </TD>',/,'<TD align=center width=100>  ',F14.8,'  </TD>',/,'</TR><TR>'))"};
  static const RecordTemplate kTableEnd{R"(('</TR></TABLE>',/,/))"};
  static const RecordTemplate kEnergyAndMoments{
      R"((/,'<TABLE width=280 border=2 >',/,'<TR>',/,'<TD align=center width=180>  ORB.ENERGY,a.u.  </TD>',/,'<TD align=center width=100> ',3X,F12.6,3X,' </TD>',/,'</TR>',/,'<TABLE width=280 border=2 >',/,'<TR>',/,'<TD align=center width=180>  NORM           </TD>',/,'<TD align=center width=100> ',3X,F12.6,3X,' </TD>',/,'</TR>',/,'<TD align=center width=180>  &lt; R &gt;    </TD>',/,'<TD align=center width=100> ',3X,F12.6,3X,' </TD>',/,'</TR>',/,'<TD align=center width=180>  &lt; R2 &gt;   </TD>',/,'<TD align=center width=100> ',3X,F12.6,3X,' </TD>',/,'</TR>',/,'<TD align=center width=180>  &lt; 1/R &gt;  </TD>',/,'<TD align=center width=100> ',3X,F12.6,3X,' </TD>',/,'</TR>',/,'<TD align=center width=180>  &lt; 1/R**2 &gt; </TD>',/,'<TD align=center width=100> ',3X,F12.6,3X,' </TD>',1X))"};
  static const RecordTemplate kBlockEnd{R"(('</TR></TABLE>',/,' <br><br> ',/))"};

  const ShellLabel label = shellLabel(table.nl);
  RecordFormatter::write(page, kHead, {label.n, label.letter});
  for (int j = 0; j < termCount(table); ++j) {
    const StoTerm& term = table.terms[j];
    const ShellLabel termLabel = shellLabel(term.nl);
    RecordFormatter::write(page, kTermRow,
                           {j + 1, termLabel.n, termLabel.letter, term.alpha, term.C});
  }
  RecordFormatter::write(page, kTableEnd);
  RecordFormatter::write(page, kEnergyAndMoments,
                         {table.energy, moments.norm, moments.meanR, moments.meanR2,
                          moments.meanInvR, moments.meanInvR2});
  RecordFormatter::write(page, kBlockEnd);
}

}  // namespace

void writeDatabasePage(const WaveFunction& wf, const Evaluation& results,
                       const CitationSettings& citations, RecordTarget& page) {
  static const RecordTemplate kHeadAndLink{"(" + documentHeadElements() + "," +
                                           topLinkElement(kDatabaseIndex, 24) + ",/)"};
  static const RecordTemplate kTerm{
      R"((' <sup> ',I1,'  </sup> ',A1,' &nbsp; &nbsp; &nbsp;'))"};
  // The font opened by the ion line ends before the link.
  static const RecordTemplate kClosing{"(/," + std::string(kFontEndElement) + ",/," +
                                       closingLinkElement(kDatabaseIndex) + ",/," +
                                       std::string(kDocumentEndElement) + ",/)"};

  RecordFormatter::write(page, kHeadAndLink);
  writeConfiguration(page, wf);
  RecordFormatter::write(page, kTerm, {wf.Nspin, termLetter(wf.Ltot)});
  writeIonLine(page, wf, false);
  RecordFormatter::write(page, credit(citations));
  for (int i = 0; i < orbitalCount(wf); ++i) {
    writeOrbital(page, wf.tables[i], results.moments[i]);
  }
  writePageEnergies(page, results.energy);
  writePageTests(page, wf, results);
  RecordFormatter::write(page, kClosing);
}

}  // namespace stotab
