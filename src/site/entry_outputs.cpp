#include "site/entry_outputs.h"

#include "library/load_messages.h"
#include "numerics/silent_diagnostics.h"
#include "plots/radial_plot.h"
#include "props_output/props_json.h"
#include "records/memory_target.h"
#include "reports/reports.h"

namespace stotab {

namespace {

std::string renderPage(const EvaluatedEntry& entry) {
  MemoryTarget page;
  writePage(entry.wf, entry.results, entry.citations, page);
  return page.take();
}

// The loader's occupation message starts the report as it starts the run's
// "stotab.out"; its console copy is not shown.
std::string renderTextReport(const EvaluatedEntry& entry) {
  MemoryTarget report;
  MemoryTarget console;
  writeLoadMessages(entry.selection, entry.nsum, true, console, report);
  writeTextReport(entry.wf, entry.results, entry.citations, report);
  return report.take();
}

std::string renderJson(const EvaluatedEntry& entry) {
  const PropsContent content = PropsContent::all();
  const PropsGrids grids = entryDefaultGrids(entry.wf);
  const Properties properties = computeProperties(entry.wf, propertyRequestFor(content, grids));
  const PropsEntry props{
      entry.number, entry.headerLine, entry.header, entry.selection, &entry.wf, &entry.results,
      {},           &properties,      {},           grids,           nullptr};
  return propsJsonDocument(entry.library, props, content);
}

std::string renderDensityPlot(const EvaluatedEntry& entry) {
  return radialPlotSvg(radialDistributionPlot(entry.wf));
}

constexpr EntryOutput kOutputs[] = {
    {".htm", "page", renderPage, false},
    {".out", "report", renderTextReport, false},
    {".json", "JSON", renderJson, true},
    {"-density.svg", "density", renderDensityPlot, true},
};

}  // namespace

std::span<const EntryOutput> entryOutputs() { return kOutputs; }

std::unique_ptr<Evaluation> evaluateEntry(const WaveFunction& wf, WorkPool* pool) {
  auto results = std::make_unique<Evaluation>();
  SilentDiagnostics diagnostics;
  EvaluationResources resources;
  resources.pool = pool;
  evaluateWaveFunction(wf, *results, diagnostics, resources);
  return results;
}

}  // namespace stotab
