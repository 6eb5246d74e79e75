/*
 * Lists the outputs of an entry as a table of suffix, link text and render function, and holds the
 * renderers that combine the library's report, JSON and plot code. Each renderer takes an
 * evaluated entry and returns the file's content as one string, so a caller can walk the table
 * without knowing the formats. The evaluation they read comes from evaluateEntry. The modern page
 * and the plots need the site context; the JSON also works without it.
 */
#include "site/entry_outputs.h"

#include "library/load_messages.h"
#include "numerics/silent_diagnostics.h"
#include "plots/entry_plots.h"
#include "props_output/props_json.h"
#include "records/memory_target.h"
#include "reports/reports.h"
#include "site/entry_page.h"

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
  PropsContent content = PropsContent::all();
  // Without a site context the orbitals stay in. This has to be settled before the property
  // request below, which is built from the same content.
  if (entry.site != nullptr && !entry.site->jsonOrbitals)
    content.sections[static_cast<std::size_t>(PropsSection::kOrbitals)] = false;
  PropsEntry props;
  // The entry's own default ranges (from its exponents); on the site with the
  // site's points, or the grids the settings give.
  props.grids = entryDefaultGrids(entry.wf);
  if (entry.site != nullptr && entry.site->jsonGrids != nullptr) {
    const SiteGrids& given = *entry.site->jsonGrids;
    // The counts are set first, so that a given grid then replaces range and count together. With
    // only an r grid given, p and s keep the entry's own ranges at 100 points each.
    props.grids.r.points = props.grids.p.points = props.grids.s.points = kSiteGridPoints;
    if (given.r) props.grids.r = *given.r;
    if (given.p) props.grids.p = *given.p;
    if (given.s) props.grids.s = *given.s;
  }
  const Properties properties = computeProperties(entry.wf, propertyRequestFor(content, props.grids));
  props.number = entry.number;
  props.line = entry.headerLine;
  props.header = entry.header;
  props.selection = entry.selection;
  // From here props points to the wave function, the results and the local properties, so all
  // three must live until the document is built.
  props.wf = &entry.wf;
  props.evaluation = &entry.results;
  props.properties = &properties;
  if (entry.site != nullptr) {
    props.name = std::string(entry.site->name);
    props.term = entry.site->term;
  }
  return propsJsonDocument(entry.library, props, content);
}

// The plot function is a template argument, so each instance is a plain function that fits the
// table's render pointer. Both entry.site and its plotData must be set.
template <LinePlot (*plot)(const WaveFunction&, const PlotData&)>
std::string renderPlot(const EvaluatedEntry& entry) {
  return linePlotSvg(plot(entry.wf, *entry.site->plotData));
}

// Fixes the axis, since the template accepts only functions of two parameters.
LinePlot linearDensity(const WaveFunction& wf, const PlotData& data) {
  return radialDistributionPlot(wf, data, DensityAxis::kLinear);
}
LinePlot logarithmicDensity(const WaveFunction& wf, const PlotData& data) {
  return radialDistributionPlot(wf, data, DensityAxis::kLogarithmic);
}

// The entry page walks this table too for its file links and figures, so a new row appears there
// as well. A plot's row needs its caption, which also becomes the image's alternative text.
constexpr EntryOutput kOutputs[] = {
    {".html", "page", entryPageHtml, EntryOutputKind::kModernPage},
    {".htm", "legacy page", renderPage, EntryOutputKind::kLegacyPage},
    {".out", "report", renderTextReport, EntryOutputKind::kReport},
    {".json", "JSON", renderJson, EntryOutputKind::kJson},
    {"-density.svg", "density", renderPlot<linearDensity>, EntryOutputKind::kPlot,
     "The radial distribution 4\xCF\x80r\xC2\xB2\xCF\x81(r), in total and by shell."},
    {"-density-log.svg", "density (log)", renderPlot<logarithmicDensity>, EntryOutputKind::kPlot,
     "The radial distribution on a logarithmic density axis: the valence shells beside the "
     "core."},
    {"-momentum.svg", "momentum", renderPlot<momentumDensityPlot>, EntryOutputKind::kPlot,
     "The momentum density 4\xCF\x80p\xC2\xB2n(p), in total and by shell."},
    {"-compton.svg", "Compton", renderPlot<comptonProfilePlot>, EntryOutputKind::kPlot,
     "The Compton profile J(q), in total and by shell."},
    {"-formfactor.svg", "form factor", renderPlot<formFactorPlot>, EntryOutputKind::kPlot,
     "The X-ray form factor f\xE2\x82\x80(s), in total and of the core and the valence "
     "electrons."},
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
