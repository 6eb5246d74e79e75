#pragma once
// Pieces that both page layouts of "stotab.htm" write alike: opening the page,
// the charge shown in the ion line, the energies block and the test lines.

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "records/text_file.h"

namespace stotab {

// Opens "stotab.htm" for writing into `page` and returns it.
TextFile& openPage(std::unique_ptr<TextFile>& page);

// The charge of the ion line, d = Z - nei: its magnitude and sign ("-", a blank
// or "+"). Only a neutral atom and a positive ion of charge 2 or more show the
// magnitude; a charge of +1 and every negative one show the sign alone.
struct IonCharge {
  std::int32_t magnitude = 0;
  std::string_view sign;
  bool showsMagnitude = false;
};
IonCharge ionCharge(const WaveFunction& wf);

// The total, kinetic and potential energy and the virial ratio.
void writePageEnergies(TextFile& page, const EnergySummary& energy);

// The tests heading, one normalisation line per orbital and one overlap line
// per pair of orbitals of equal l.
void writePageTests(TextFile& page, const WaveFunction& wf, const Evaluation& results);

}  // namespace stotab
