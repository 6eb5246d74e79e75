#pragma once
// Small pieces shared by the text report and the two page layouts: nl labels,
// the configuration items, the test lines (in the order of the model's
// overlap pairs), and quoting a setting into a template.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/orbital_pairs.h"
#include "model/wave_function.h"
#include "numerics/evaluation.h"
#include "records/record_formatter.h"
#include "records/record_target.h"

namespace stotab {

// The two items of an nl label: n (I1 or I2) and its shell letter (A1).
struct ShellLabel {
  std::int32_t n = 0;
  std::string_view letter;
};
ShellLabel shellLabel(std::int32_t nl);

// The configuration items: for every loaded orbital from the last to the
// first, its n (I1), shell letter (A1) and occupation (I3).
std::vector<Item> configurationItems(const WaveFunction& wf);

// The templates of the tests: a heading, one normalisation line per orbital
// (n and letter twice, then 1.0 - norm), optionally a record between the two
// kinds, and one overlap line per pair of orbitals of equal l (n and letter of
// the lower orbital, of the higher, then their overlap).
struct TestLineFormats {
  const RecordTemplate& heading;
  const RecordTemplate& norm;
  const RecordTemplate* between;  // nullptr: nothing between the two kinds
  const RecordTemplate& overlap;
};
void writeTestLines(RecordTarget& target, const WaveFunction& wf, const Evaluation& results,
                    const TestLineFormats& formats);

// `text` as one quoted element of a template, apostrophes doubled.
std::string quoted(std::string_view text);

// The pieces joined into one template text (templates assembled from settings).
std::string joined(std::initializer_list<std::string_view> pieces);

}  // namespace stotab
