#include "library/loader.h"

namespace stotab {

// Placeholder until the loader lands: opens the scratch file, loads nothing.
void loadWaveFunction(const AtomSelection&, WaveFunction&, TextFile&,
                      std::unique_ptr<TextFile>& scratch) {
  scratch = std::make_unique<TextFile>("stotab.tmp", TextFile::Mode::Update);
}

}  // namespace stotab
