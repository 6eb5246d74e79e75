#include "reports/page_parts.h"

#include "records/record_formatter.h"
#include "reports/report_parts.h"
#include "reports/reports.h"

namespace stotab {

TextFile& openPage(std::unique_ptr<TextFile>& page) {
  page = std::make_unique<TextFile>(kPageFileName, TextFile::Mode::Write);
  return *page;
}

IonCharge ionCharge(const WaveFunction& wf) {
  // Wraps like the 32-bit difference of the input values.
  const std::uint32_t difference =
      static_cast<std::uint32_t>(wf.Z) - static_cast<std::uint32_t>(wf.nei);
  const auto d = static_cast<std::int32_t>(difference);
  IonCharge charge;
  charge.magnitude = d < 0 ? static_cast<std::int32_t>(0u - difference) : d;
  charge.sign = d < 0 ? "-" : (d == 0 ? " " : "+");
  charge.showsMagnitude = d == 0 || d >= 2;
  return charge;
}

void writePageEnergies(TextFile& page, const EnergySummary& energy) {
  static const RecordTemplate kEnergies{
      R"(('<p align="left">  Total    Energy= ',3X,F16.8,3X,'a.u.  </p>',/,'<p align="left">  Kinetic  Energy= ',3X,F16.8,3X,'a.u.  </p>',/,'<p align="left"> Potential Energy= ',3X,F16.8,3X,'a.u.  </p>',/,'<p align="left">   Virial Ratio  = ',3X,F16.8,3X,' </p>',/))"};
  RecordFormatter::write(page, kEnergies,
                         {energy.totalEnergy, energy.kineticEnergy, energy.potentialEnergy,
                          energy.virialRatio});
}

void writePageTests(TextFile& page, const WaveFunction& wf, const Evaluation& results) {
  static const RecordTemplate kHeading{
      R"(('<p align="left"> <h3> ***** TESTING ***** </h3> </p>'))"};
  static const RecordTemplate kNormTest{
      R"(('<p align="left"> <h4>',' 1.0 - <',I1,A1,1X,I1,A1,'>   =',E12.4,' </h4> </p>'))"};
  static const RecordTemplate kOverlapTest{
      R"(('<p align="left"> <h4>',' <',I1,A1,1X,I1,A1,'>   =',E12.4,' </h4> </p>'))"};

  writeTestLines(page, wf, results, {kHeading, kNormTest, nullptr, kOverlapTest});
}

}  // namespace stotab
