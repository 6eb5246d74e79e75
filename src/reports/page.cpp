#include "reports/page_parts.h"
#include "reports/report_parts.h"
#include "reports/reports.h"

namespace stotab {

namespace {

// The first index page of tabulated functions lists them up to this electron
// count; the choice goes by nei, not by Z.
constexpr std::int32_t kLastFirstIndexElectrons = 18;

}  // namespace

void writePage(const WaveFunction& wf, const Evaluation& results,
               const CitationSettings& citations, RecordTarget& page) {
  if (wf.key >= kFirstDatabaseKey) {
    writeDatabasePage(wf, results, citations, page);
  } else {
    writeTabulatedPage(wf, results, citations, page);
  }
}

std::string_view indexPageOf(const WaveFunction& wf) {
  if (wf.key >= kFirstDatabaseKey) return kDatabaseIndex;
  return wf.nei <= kLastFirstIndexElectrons ? kFirstTabulatedIndex : kSecondTabulatedIndex;
}

}  // namespace stotab
