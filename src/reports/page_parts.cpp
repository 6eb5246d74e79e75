/*
 * Builds the pieces of an HTML page as Fortran-style format text and writes those that carry
 * values. The head and link functions return bare elements, which a layout joins with commas and
 * wraps in parentheses to make a template. The write functions hold their own templates and send
 * their items to the page. ionCharge settles both the charge text and which ion line template
 * fits, so the items of writeIonLine and the descriptors of the templates must change together.
 */
#include "reports/page_parts.h"

#include "records/record_formatter.h"
#include "reports/element_tables.h"
#include "reports/report_parts.h"

namespace stotab {

namespace {

// The ion line after its "Z=" field: the symbol, the charge (`charge` holds its
// descriptors), the expansion formula and the table number.
std::string ionLineElements(std::string_view charge) {
  // The charge descriptors land between the sup tags: A1 takes the sign alone, I2,A1 the magnitude
  // and then the sign.
  return std::string(R"(' &nbsp;  &nbsp; &nbsp; ',A2,' <sup> ',)") + std::string(charge) +
         R"(,' </sup>','</strong></font></p>',/,'<font size="5">',/,'<p> F( <b> r </b> )  =  &Sigma; <sub> j </sub>','  &nbsp;  C <sub> j </sub>  &nbsp;',/,'S <sub> nl </sub> ( &alpha; <sub> j </sub>,r)   Y<sub>','  l,m</sub> ( <b> r </b>  )  </p>',/,'<p align="left"> <b> Table',I5,'. </b> </p>')";
}

// The four ion lines: with or without "Z=", with the charge or the sign alone.
const RecordTemplate& ionLineTemplate(bool showsZ, bool showsMagnitude) {
  // Stands before the templates because their initialisers read it, once, at the first call.
  static const std::string kZ = "'Z=',I2,";
  static const RecordTemplate kZWithCharge{"(" + kZ + ionLineElements("I2,A1") + ")"};
  static const RecordTemplate kZSignOnly{"(" + kZ + ionLineElements("A1") + ")"};
  static const RecordTemplate kWithCharge{"(" + ionLineElements("I2,A1") + ")"};
  static const RecordTemplate kSignOnly{"(" + ionLineElements("A1") + ")"};
  if (showsZ) return showsMagnitude ? kZWithCharge : kZSignOnly;
  return showsMagnitude ? kWithCharge : kSignOnly;
}

}  // namespace

std::string documentHeadElements() {
  return R"('<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0',' Transitional//EN">',/,'<HTML><HEAD><TITLE> Wave function','  </TITLE>',/,'<META http-equiv=Content-Type content="text/html;',' charset=windows-1251">',/,'<META content="MSHTML 6.00.2800.1170"',' name=GENERATOR></HEAD>',/,' <BODY bgColor=#fff8dc>',/,/,/)";
}

std::string topLinkElement(std::string_view indexPage, int blanks) {
  // The quoted literal closes right after the page name and a second one opens with the end of the
  // tag. The name goes in without quoting, so it must hold no apostrophe, and `blanks` must not be
  // negative, since the cast would turn it into a huge length.
  return R"('<p align="center" > <A href="../)" + std::string(indexPage) + "','\">" +
         std::string(static_cast<std::size_t>(blanks), ' ') +
         "<h3> RETURN  </h3> </a> </p>'";
}

std::string closingLinkElement(std::string_view indexPage) {
  return R"('<p align="center" > <A href="../)" + std::string(indexPage) +
         R"("> ',' <h3> RETURN </h3> </a> </p>')";
}

IonCharge ionCharge(const WaveFunction& wf) {
  // Wraps like the 32-bit difference of the input values.
  const std::uint32_t difference =
      static_cast<std::uint32_t>(wf.Z) - static_cast<std::uint32_t>(wf.nei);
  const auto d = static_cast<std::int32_t>(difference);
  IonCharge charge;
  // Negated as unsigned, so that even the lowest 32-bit value causes no signed overflow; Z = 17
  // with nei = 18 gives d = -1 and magnitude 1.
  charge.magnitude = d < 0 ? static_cast<std::int32_t>(0u - difference) : d;
  charge.sign = d < 0 ? "-" : (d == 0 ? " " : "+");
  charge.showsMagnitude = d == 0 || d >= 2;
  return charge;
}

void writeIonLine(RecordTarget& page, const WaveFunction& wf, bool showsZ) {
  const IonCharge charge = ionCharge(wf);
  const RecordTemplate& format = ionLineTemplate(showsZ, charge.showsMagnitude);
  // The items follow the descriptors in order: Z = 26 and nei = 24 with showsZ give 26, "Fe", 2,
  // "+" and the key for I2, A2, I2, A1 and I5.
  std::vector<Item> items;
  if (showsZ) items.push_back(wf.Z);
  items.push_back(elementSymbol(wf.Z));
  if (charge.showsMagnitude) items.push_back(charge.magnitude);
  items.insert(items.end(), {charge.sign, wf.key});
  RecordFormatter::write(page, format, items);
}

void writePageEnergies(RecordTarget& page, const EnergySummary& energy) {
  static const RecordTemplate kEnergies{
      R"(('<p align="left">  Total    Energy= ',3X,F16.8,3X,'a.u.  </p>',/,'<p align="left">  Kinetic  Energy= ',3X,F16.8,3X,'a.u.  </p>',/,'<p align="left"> Potential Energy= ',3X,F16.8,3X,'a.u.  </p>',/,'<p align="left">   Virial Ratio  = ',3X,F16.8,3X,' </p>',/))"};
  RecordFormatter::write(page, kEnergies,
                         {energy.totalEnergy, energy.kineticEnergy, energy.potentialEnergy,
                          energy.virialRatio});
}

void writePageTests(RecordTarget& page, const WaveFunction& wf, const Evaluation& results) {
  static const RecordTemplate kHeading{
      R"(('<p align="left"> <h3> ***** TESTING ***** </h3> </p>'))"};
  static const RecordTemplate kNormTest{
      R"(('<p align="left"> <h4>',' 1.0 - <',I1,A1,1X,I1,A1,'>   =',E12.4,' </h4> </p>'))"};
  static const RecordTemplate kOverlapTest{
      R"(('<p align="left"> <h4>',' <',I1,A1,1X,I1,A1,'>   =',E12.4,' </h4> </p>'))"};

  // The null entry means that no record separates the normalisation lines from the overlap lines.
  writeTestLines(page, wf, results, {kHeading, kNormTest, nullptr, kOverlapTest});
}

}  // namespace stotab
