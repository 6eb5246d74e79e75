// The text report "stotab.out": header, configuration, the reference of the
// data-set family, the orbital expansions with their energies and moments, the
// energies of the atom and the normalisation and orthogonality tests.

#include <string>
#include <vector>

#include "records/record_formatter.h"
#include "reports/citations.h"
#include "reports/report_parts.h"
#include "reports/reports.h"

namespace stotab {

namespace {

// The reference blocks are assembled from the settings at each write: a run
// writes one report, and a site passes its own settings.
RecordTemplate rhf1974Reference(const CitationSettings& citations) {
  // Settings enter the template through quoted(), so a value A'B becomes the literal 'A''B' and
  // its apostrophe does not end the element early. The pieces are simply joined, so they must
  // carry the commas, slashes and outer parentheses themselves.
  return RecordTemplate(joined(
      {R"((/,'ROOTHAAN-HARTREE-FOCK WAVE FUNCTIONS',/,'  ',)", quoted(citations.rhf1974Authors),
       R"(,' // Atomic data and',' Nuclear data Tables v.14, 177-478 (1974)',/))"}));
}

RecordTemplate rhf1993Reference(const CitationSettings& citations) {
  // Quoted once and spliced in twice, because the block cites two papers under the same first
  // author. The address loses its scheme here, whereas the relativistic block prints its address
  // in full.
  const std::string author = quoted(citations.rhf1993FirstAuthor);
  return RecordTemplate(joined(
      {R"((/,'ROOTHAAN-HARTREE-FOCK WAVE FUNCTIONS',/,' ',)", author,
       R"(,' et all, //','Atomic Data and Nuclear Data Tables 53,113-162(1993)',/,' ',)", author,
       R"(,' at all //Phys. Rev. A46,3691-3696(1992)',/,' ',)",
       quoted(withoutScheme(citations.rhf1993Page)), R"(,/))"}));
}

RecordTemplate relativisticReference(const CitationSettings& citations) {
  return RecordTemplate(joined(
      {R"((/,'RELATIVISTIC WAVE FUNCTIONS',/,)", quoted(citations.relativistic1997Authors),
       R"(,', // Acta Cryst. A53, 749-762 (1997);',/,)", quoted(citations.relativistic2001Authors),
       R"(,', // Acta Cryst.A57, 656-662 (2001)',/,'  ',)", quoted(citations.relativisticPage),
       R"(,/))"}));
}

// The block shows databaseAuthor and databaseBase; databaseFirstPage is not read here.
RecordTemplate databaseReference(const CitationSettings& citations) {
  return RecordTemplate(joined({R"((/,' ',)", quoted(citations.databaseAuthor),
                                R"(,' // Velkaro',/,' ',)", quoted(citations.databaseBase),
                                R"(,' ',/))"}));
}

// One empty record.
const RecordTemplate& emptyRecord() {
  // Built on the first call and kept until the program ends, which lets writeTests pass its
  // address as the separator record.
  static const RecordTemplate format{R"((1X))"};
  return format;
}

// The reference block of the data-set family; keys without a family get none.
void writeReference(RecordTarget& report, std::int32_t key, const CitationSettings& citations) {
  if (key == 1) {
    RecordFormatter::write(report, rhf1974Reference(citations));
  } else if (key == 2) {
    RecordFormatter::write(report, rhf1993Reference(citations));
  } else if (key == kRelativisticKey) {
    RecordFormatter::write(report, relativisticReference(citations));
  } else if (key >= kFirstDatabaseKey) {
    RecordFormatter::write(report, databaseReference(citations));
  }
}

// The orbitals from the last to the first, a triple n, letter, occupation each;
// past eight triples the template's end starts the next record.
void writeConfiguration(RecordTarget& report, const WaveFunction& wf) {
  // With ten orbitals, the first record takes eight triples and the next one the remaining two.
  static const RecordTemplate kConfiguration{R"((5X,'Configuration :  ',8(I1,A1,I3,3X)))"};
  RecordFormatter::write(report, kConfiguration, configurationItems(wf));
}

// The field widths line the numbers up: a term row has 2+2+1+1+14+1 = 21 columns before its
// exponent, the energy row 15+6 and the moment rows 10+11, so these values occupy columns 22 to
// 33. Changing a label's length means changing the X count after it.
void writeOrbital(RecordTarget& report, const WfTable& table, const RadialMoments& moments,
                  std::int32_t key) {
  static const RecordTemplate kHeading{R"((/,/,24X,I1,A1,'-electron',/,14X,'C_j',11X,'a_j'))"};
  static const RecordTemplate kTerm{R"((2X,I2,A1,1X,F14.8,1X,F12.6))"};
  static const RecordTemplate kEnergy{R"((/,'ORB.ENERGY,a.u.',6X,F12.6))"};
  static const RecordTemplate kNorm{R"((' NORM     ',11X,F12.6))"};
  static const RecordTemplate kMeanR{R"((' <R>      ',11X,F12.6))"};
  static const RecordTemplate kMeanR2{R"((' <R2>     ',11X,F12.6))"};
  static const RecordTemplate kMeanInvR{R"((' <1/R>    ',11X,F12.6))"};
  static const RecordTemplate kMeanInvR2{R"(('<1/R**2>  ',11X,F12.6))"};

  const ShellLabel label = shellLabel(table.nl);
  RecordFormatter::write(report, kHeading, {label.n, label.letter});
  // A term carries its own nl, so its n may differ from the one in the heading. With no terms the
  // loop writes nothing and the moments still follow.
  for (int j = 0; j < termCount(table); ++j) {
    const StoTerm& term = table.terms[j];
    const ShellLabel termLabel = shellLabel(term.nl);
    RecordFormatter::write(report, kTerm, {termLabel.n, termLabel.letter, term.C, term.alpha});
  }
  // Relativistic sets get no orbital energy, and writeTextReport leaves out the atom's energies
  // for the same key.
  if (key != kRelativisticKey) RecordFormatter::write(report, kEnergy, {table.energy});
  RecordFormatter::write(report, emptyRecord());
  RecordFormatter::write(report, kNorm, {moments.norm});
  RecordFormatter::write(report, kMeanR, {moments.meanR});
  RecordFormatter::write(report, kMeanR2, {moments.meanR2});
  RecordFormatter::write(report, kMeanInvR, {moments.meanInvR});
  RecordFormatter::write(report, kMeanInvR2, {moments.meanInvR2});
  RecordFormatter::write(report, emptyRecord());
}

void writeEnergies(RecordTarget& report, const EnergySummary& energy) {
  static const RecordTemplate kEnergies{
      R"((/,10X,'  Total   Energy=',F16.8,' a.u.',/,10X,' Kinetic  Energy=',F16.8,' a.u.',/,10X,'Potential Energy=',F16.8,' a.u.',/,10X,'  Virial Ratio  =',F16.8,/))"};
  // One template takes the four values, so their order here must match its labels. F16.8 leaves
  // seven places before the point, enough for a sign and six digits.
  RecordFormatter::write(report, kEnergies,
                         {energy.totalEnergy, energy.kineticEnergy, energy.potentialEnergy,
                          energy.virialRatio});
}

void writeTests(RecordTarget& report, const WaveFunction& wf, const Evaluation& results) {
  static const RecordTemplate kHeading{R"((/,/,23X,'***** TESTING: *****'))"};
  // Both kinds of test line take five items. The E format keeps tiny deviations visible: 1.0E-08
  // would show as zero under the F12.6 used for the norm in writeOrbital.
  static const RecordTemplate kNormTest{R"((20X,'1.0 - <',I1,A1,1X,I1,A1,'>   =',E12.4))"};
  static const RecordTemplate kOverlapTest{R"((20X,'<',I1,A1,2X,I1,A1,'>        =',E12.4))"};

  // TestLineFormats holds references and a pointer, so the templates must outlive the call; these
  // are static.
  writeTestLines(report, wf, results, {kHeading, kNormTest, &emptyRecord(), kOverlapTest});
}

}  // namespace

void writeTextReport(const WaveFunction& wf, const Evaluation& results,
                     const CitationSettings& citations, RecordTarget& report) {
  static const RecordTemplate kHeader{
      R"((5X,'Ne=',I2,'  Z=',I2,'   Nspin=',I2,'  Ltot=',I2,'  mxtabs=',I2,'   key=',I5,/,/))"};
  RecordFormatter::write(report, kHeader, {wf.nei, wf.Z, wf.Nspin, wf.Ltot, wf.mxtabs, wf.key});
  writeConfiguration(report, wf);
  writeReference(report, wf.key, citations);
  // results.moments is read with the index of wf.tables, so both must belong to the same wave
  // function. The expansions run from first to last, the reverse of the configuration line.
  for (int i = 0; i < orbitalCount(wf); ++i) {
    writeOrbital(report, wf.tables[i], results.moments[i], wf.key);
  }
  if (wf.key != kRelativisticKey) writeEnergies(report, results.energy);
  writeTests(report, wf, results);
}

}  // namespace stotab
