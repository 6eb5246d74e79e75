/*
 * Turns the nl codes of a wave function into printable labels and items, assembles template text,
 * and writes the test lines in formats that the caller supplies.
 */
#include "reports/report_parts.h"

#include "reports/element_tables.h"

namespace stotab {

ShellLabel shellLabel(std::int32_t nl) {
  return {principalOf(nl), tableShellLetter(angularOf(nl))};
}

std::vector<Item> configurationItems(const WaveFunction& wf) {
  std::vector<Item> items;
  // Each orbital adds three items, number, letter and occupation, which one repetition of a
  // configuration template's group consumes.
  for (int i = orbitalCount(wf) - 1; i >= 0; --i) {
    const ShellLabel label = shellLabel(wf.tables[i].nl);
    items.insert(items.end(), {label.n, label.letter, wf.tables[i].occupation});
  }
  return items;
}

std::string quoted(std::string_view text) {
  std::string element = "'";
  for (char c : text) {
    // Doubled so that it does not end the literal: a'b becomes 'a''b'.
    if (c == '\'') element += '\'';
    element += c;
  }
  element += '\'';
  return element;
}

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

void writeTestLines(RecordTarget& target, const WaveFunction& wf, const Evaluation& results,
                    const TestLineFormats& formats) {
  RecordFormatter::write(target, formats.heading);
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const ShellLabel label = shellLabel(wf.tables[i].nl);
    // The label goes in twice because the line shows the orbital's product with itself; a
    // normalised orbital gives a value near 0.
    RecordFormatter::write(target, formats.norm,
                           {label.n, label.letter, label.n, label.letter,
                            1.0 - results.moments[i].norm});
  }
  if (formats.between != nullptr) RecordFormatter::write(target, *formats.between);
  // k and i index both the tables and the overlap matrix, which keeps the labels and the value on
  // the same pair.
  forEachEqualLPair(wf, [&](int k, int i) {
    const ShellLabel first = shellLabel(wf.tables[k].nl);
    const ShellLabel second = shellLabel(wf.tables[i].nl);
    RecordFormatter::write(target, formats.overlap,
                           {first.n, first.letter, second.n, second.letter,
                            results.overlap[k][i]});
  });
}

}  // namespace stotab
