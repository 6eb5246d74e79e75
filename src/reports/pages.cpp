#include "reports/reports.h"

namespace stotab {

// Placeholders until the reports land.
void writeTextReport(const WaveFunction&, const Evaluation&, TextFile&) {}
void writeTabulatedPage(const WaveFunction&, const Evaluation&, std::unique_ptr<TextFile>&) {}
void writeDatabasePage(const WaveFunction&, const Evaluation&, std::unique_ptr<TextFile>&) {}

}  // namespace stotab
