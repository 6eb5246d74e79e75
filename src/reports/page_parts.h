#pragma once
// Pieces that both page layouts write alike: the document head, the links back
// to the index page, the ion line, the energies block, the test lines and the
// end of the document. The two layouts differ in how they put the pieces
// together (the database page has no "Z=" in its ion line, closes the font
// before its link, and writes its head and link in one write).

#include <cstdint>
#include <string>
#include <string_view>

#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "records/record_target.h"
#include "reports/citations.h"

namespace stotab {

// The layouts, each writing a whole page.
void writeTabulatedPage(const WaveFunction& wf, const Evaluation& results,
                        const CitationSettings& citations, RecordTarget& page);
void writeDatabasePage(const WaveFunction& wf, const Evaluation& results,
                       const CitationSettings& citations, RecordTarget& page);

// Template elements (without the enclosing parentheses):
// the document type, title, META records and BODY record, then two "/" that
// leave empty records and one that ends the last of them;
std::string documentHeadElements();
// the link at the top of the page: `blanks` blanks stand before its heading;
std::string topLinkElement(std::string_view indexPage, int blanks);
// the link at the end of the page;
std::string closingLinkElement(std::string_view indexPage);
// the end of the font opened by the ion line, and of the document.
inline constexpr std::string_view kFontEndElement = R"(' </font>')";
inline constexpr std::string_view kDocumentEndElement = R"('</BODY></HTML>')";

// The charge of the ion line, d = Z - nei: its magnitude and sign ("-", a blank
// or "+"). Only a neutral atom and a positive ion of charge 2 or more show the
// magnitude; a charge of +1 and every negative one show the sign alone.
struct IonCharge {
  std::int32_t magnitude = 0;
  std::string_view sign;
  bool showsMagnitude = false;
};
IonCharge ionCharge(const WaveFunction& wf);

// The ion line with the expansion formula and the table number; the tabulated
// layout starts it with "Z=" and the charge, the database layout with the symbol.
void writeIonLine(RecordTarget& page, const WaveFunction& wf, bool showsZ);

// The total, kinetic and potential energy and the virial ratio.
void writePageEnergies(RecordTarget& page, const EnergySummary& energy);

// The tests heading, one normalisation line per orbital and one overlap line
// per pair of orbitals of equal l.
void writePageTests(RecordTarget& page, const WaveFunction& wf, const Evaluation& results);

}  // namespace stotab
