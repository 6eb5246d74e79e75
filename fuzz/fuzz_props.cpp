// The property outputs on every entry of arbitrary library text: computing
// the properties and writing them as JSON, CSV and a table, and the density
// plot, must end without a sanitizer report; the JSON must parse, with each
// density value the computed double or null where it is not finite; the CSV
// must have a row per point; the plot must hold no NaN or infinity.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "library/library_scan.h"
#include "library/selection.h"
#include "plots/entry_plots.h"
#include "props_output/non_finite.h"
#include "props_output/props_csv.h"
#include "props_output/props_json.h"
#include "props_output/props_table.h"
#include "records/line_source.h"

using namespace stotab;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// A few entries, on grids that hold the nucleus and points far out.
constexpr int kEntries = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TextLines library(text);
  LibraryScanner scanner(library);
  PropsContent content = PropsContent::all();
  PropertyRequest request = propertyRequestFor(content);
  request.rGrid = {0.0, 1e-3, 0.5, 3.0, 60.0};
  request.pGrid = {0.0, 0.1, 2.0, 500.0};
  request.sGrid = {0.0, 0.7, 4.0};
  int entries = 0;
  while (std::optional<LibraryEntry> entry = scanner.next()) {
    if (entry->fault) continue;
    if (++entries > kEntries) break;
    const WaveFunction& wf = *entry->wf;
    const Properties properties = computeProperties(wf, request);
    const PropsEntry props{entries,
                           entry->headerLine,
                           entry->header,
                           selectionOf(entry->header),
                           &wf,
                           nullptr,
                           "not evaluated",
                           &properties,
                           "fuzz-entry",
                           {},
                           nullptr};

    const nlohmann::json json =
        nlohmann::json::parse(propsJsonDocument("fuzz.src", props, content));
    const nlohmann::json& rho = json["entries"][0]["properties"]["density"]["rho"];
    require(rho.size() == properties.density.density.size());
    for (std::size_t i = 0; i < rho.size(); ++i) {
      const double value = properties.density.density[i];
      require(std::isfinite(value) ? std::bit_cast<std::uint64_t>(rho[i].get<double>()) ==
                                         std::bit_cast<std::uint64_t>(value)
                                   : rho[i].is_null());
    }
    PropsContent radial;
    radial.add(PropsSection::kDensity);
    radial.add(PropsSection::kOrbitals);
    const std::string csv = propsCsv(props, radial);
    require(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) ==
            request.rGrid.size() + 1);
    require(!propsTable(props, content).empty());
    nonFiniteValues(props, content, true);

    const PlotData plots = plotData(wf);
    for (const LinePlot& plot : {radialDistributionPlot(wf, plots, DensityAxis::kLinear),
                                 radialDistributionPlot(wf, plots, DensityAxis::kLogarithmic),
                                 momentumDensityPlot(wf, plots), comptonProfilePlot(wf, plots),
                                 formFactorPlot(wf, plots)}) {
      const std::string svg = linePlotSvg(plot);
      require(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos);
      require(svg.ends_with("</svg>\n"));
    }
  }
  return 0;
}
