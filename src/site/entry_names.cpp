/*
 * Joins ion label and key into a name, then numbers repeats by a count kept per name.
 */
#include "site/entry_names.h"

#include "model/labels.h"

namespace stotab {

std::string EntryNamer::next(const WaveFunction& wf) {
  std::string name = ionLabel(wf) + "-k" + std::to_string(wf.key);
  const int seen = ++count_[name];
  if (seen > 1) {
    name += '-';
    name += std::to_string(seen);
  }
  return name;
}

}  // namespace stotab
