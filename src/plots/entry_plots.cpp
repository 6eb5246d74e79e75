/*
 * Evaluates one wave function on fixed grids and turns the results into line plots ready for
 * drawing. plotData does the numerical work once; the plot functions then only read its result
 * together with the same WaveFunction, and an orbital index must mean the same orbital in both.
 * Each of them scales its y axis by the finite peak of its curves, puts the total first and adds
 * the parts after it. That order matters, because the drawing code gives curve 0 a style of its
 * own and paints it on top.
 */
#include "plots/entry_plots.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <span>

#include "model/labels.h"

namespace stotab {

namespace {

// The logarithmic grids put about 100 points in each of their six decades; the linear ones step by
// about 0.05 in q and 0.01 in s.
constexpr GridRange kRadialGrid{1e-4, 1e2, 601, true};
constexpr GridRange kMomentumGrid{1e-3, 1e3, 601, true};
constexpr GridRange kComptonGrid{0.0, 40.0, 801, false};
constexpr GridRange kScatteringGrid{0.0, 2.0, 201, false};

// The linear axes show the range where the total is above this part of its
// peak; the logarithmic density axis spans this many decades.
constexpr double kShownPart = 1e-2;
constexpr double kLogDecades = 6.0;

const char* const kPi = "\xCF\x80";
const char* const kSquared = "\xC2\xB2";
const char* const kRho = "\xCF\x81";

// Gives 0 for empty input and for input without a positive finite value. The axis helpers take
// that 0 as nothing to scale by and fall back to a default range.
double finitePeak(const std::vector<double>& values) {
  double peak = 0.0;
  for (double v : values)
    if (std::isfinite(v)) peak = std::max(peak, v);
  return peak;
}

// The whole decades of a logarithmic grid where `values` are above `part` of
// their peak.
PlotAxis decadesAbove(std::string label, std::span<const double> grid,
                      const std::vector<double>& values, double part) {
  PlotAxis axis{std::move(label), true, 1e-2, 10.0};
  const double peak = finitePeak(values);
  if (!(peak > 0.0)) return axis;
  // The peak is positive and `part` is below 1, so the peak's own sample passes the test and both
  // indices end up valid. Only the outermost hits count: a dip between two shells does not shorten
  // the range.
  std::size_t first = values.size(), last = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (std::isfinite(values[i]) && values[i] >= part * peak) {
      first = std::min(first, i);
      last = i;
    }
  }
  // Hits from 0.003 to 12 give the exponents -3 and 2, so an axis from 0.001 to 100. The 1e-9
  // keeps a grid point that is a power of ten up to rounding from adding a whole decade, and `low
  // + 1.0` keeps the axis from having no width.
  const double low = std::floor(std::log10(grid[first]) + 1e-9);
  const double high = std::max(low + 1.0, std::ceil(std::log10(grid[last]) - 1e-9));
  axis.from = std::pow(10.0, low);
  axis.to = std::pow(10.0, high);
  return axis;
}

// One curve per n of the occupied orbitals, each the sum over its orbitals of
// value(orbital, point), in increasing n.
std::vector<PlotCurve> shellCurves(const WaveFunction& wf, std::size_t points,
                                   const std::function<double(int, std::size_t)>& value) {
  std::map<std::int32_t, PlotCurve> shells;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    if (table.occupation == 0) continue;
    // The lookup makes an empty curve for the first orbital of an n, and the empty y shows that it
    // still needs its zeros and its label. 2s and 2p then build up "n = 2: 2s 2p".
    PlotCurve& shell = shells[principalOf(table.nl)];
    if (shell.y.empty()) {
      shell.y.assign(points, 0.0);
      shell.label = "n = " + std::to_string(principalOf(table.nl)) + ":";
    }
    shell.label += " " + orbitalLabel(table.nl);
    for (std::size_t p = 0; p < points; ++p) shell.y[p] += value(i, p);
  }
  std::vector<PlotCurve> curves;
  for (auto& [n, shell] : shells) curves.push_back(std::move(shell));
  return curves;
}

// Expects the total in `plot` already, so that the shells take the curve indices after it.
LinePlot withShells(LinePlot plot, std::vector<PlotCurve> shells) {
  // One shell alone is the total again.
  if (shells.size() > 1)
    for (PlotCurve& shell : shells) plot.curves.push_back(std::move(shell));
  return plot;
}

}  // namespace

// Two requests, since each carries a single momentum grid: the density is wanted on a logarithmic
// one and the Compton profile on a linear one.
PlotData plotData(const WaveFunction& wf, WorkPool* pool) {
  PropertyRequest main;
  main.compton = false;
  main.rGrid = makeGrid(kRadialGrid);
  main.pGrid = makeGrid(kMomentumGrid);
  main.sGrid = makeGrid(kScatteringGrid);
  PropertyRequest compton;
  compton.expectations = compton.density = compton.momentum = compton.formFactor = false;
  compton.pGrid = makeGrid(kComptonGrid);
  return {computeProperties(wf, main, pool), computeProperties(wf, compton, pool)};
}

LinePlot radialDistributionPlot(const WaveFunction& wf, const PlotData& data, DensityAxis axis) {
  const Properties& p = data.main;
  const std::vector<double>& total = p.density.radialDistribution;
  const bool logarithmic = axis == DensityAxis::kLogarithmic;
  const std::string quantity = std::string("4") + kPi + "r" + kSquared + kRho + "(r)";
  LinePlot plot;
  plot.title = ionLabel(wf) + ": radial distribution" + (logarithmic ? " (log)" : "");
  // The 1e-6 goes with the six decades of the density axis. For a peak of 30 that axis runs from
  // 1e-4 to 100 while r is kept down to a density of 3e-5, so the r range takes in every sample
  // above the bottom edge.
  plot.x = decadesAbove("r (bohr)", p.r, total, logarithmic ? 1e-6 : kShownPart);
  plot.y = logarithmic ? logarithmicRange(quantity + " (1/bohr)", finitePeak(total), kLogDecades)
                       : PlotAxis{quantity + " (1/bohr)", false, 0.0,
                                  linearTop(finitePeak(total))};
  plot.x_values.assign(p.r.begin(), p.r.end());
  plot.curves.push_back({"total", total});
  return withShells(std::move(plot), shellCurves(wf, p.r.size(), [&](int i, std::size_t k) {
                      // No 4 pi here: the angular part of a normalised orbital integrates to 1,
                      // which leaves the occupation times (rR)^2.
                      const double rR = p.r[k] * p.orbitals[i].radial[k];
                      return wf.tables[i].occupation * (rR * rR);
                    }));
}

LinePlot momentumDensityPlot(const WaveFunction& wf, const PlotData& data) {
  const Properties& p = data.main;
  const auto orbital = [&](int i, std::size_t k) {
    const double pChi = p.p[k] * p.orbitals[i].momentum[k];
    return wf.tables[i].occupation * (pChi * pChi);
  };
  // n(p) comes without its factor 4 pi p^2, so it is applied here; radialDistribution is plotted
  // as it comes.
  std::vector<double> total(p.p.size(), 0.0);
  for (std::size_t k = 0; k < p.p.size(); ++k)
    total[k] = 4.0 * std::numbers::pi * p.p[k] * p.p[k] * p.momentum.density[k];
  LinePlot plot;
  plot.title = ionLabel(wf) + ": momentum density";
  plot.x = decadesAbove("p (1/bohr)", p.p, total, kShownPart);
  plot.y = {std::string("4") + kPi + "p" + kSquared + "n(p) (bohr)", false, 0.0,
            linearTop(finitePeak(total))};
  plot.x_values.assign(p.p.begin(), p.p.end());
  plot.curves.push_back({"total", total});
  return withShells(std::move(plot), shellCurves(wf, p.p.size(), orbital));
}

LinePlot comptonProfilePlot(const WaveFunction& wf, const PlotData& data) {
  const Properties& p = data.compton;
  const std::vector<double>& total = p.momentum.compton;
  // q up to where J falls below a hundredth of its peak, to a round tick.
  const double peak = finitePeak(total);
  double end = p.p.empty() ? 1.0 : p.p.back();
  // Walks inward from the largest q to the outermost sample still above the threshold and takes
  // the grid point after it. If that is 7.35, linearTop ends the axis at 8.
  for (std::size_t k = total.size(); k-- > 0;) {
    if (std::isfinite(total[k]) && total[k] >= kShownPart * peak) {
      end = p.p[std::min(k + 1, total.size() - 1)];
      break;
    }
  }
  LinePlot plot;
  plot.title = ionLabel(wf) + ": Compton profile";
  plot.x = {"q (1/bohr)", false, 0.0, std::min(linearTop(end), p.p.empty() ? 1.0 : p.p.back())};
  plot.y = {"J(q) (bohr)", false, 0.0, linearTop(peak)};
  plot.x_values.assign(p.p.begin(), p.p.end());
  plot.curves.push_back({"total", total});
  return withShells(std::move(plot), shellCurves(wf, p.p.size(), [&](int i, std::size_t k) {
                      return wf.tables[i].occupation * p.orbitals[i].compton[k];
                    }));
}

LinePlot formFactorPlot(const WaveFunction& wf, const PlotData& data) {
  const Properties& p = data.main;
  LinePlot plot;
  plot.title = ionLabel(wf) + ": X-ray form factor";
  plot.x = {"s = sin\xCE\xB8/\xCE\xBB (1/\xC3\x85)", false, p.s.empty() ? 0.0 : p.s.front(),
            p.s.empty() ? 1.0 : p.s.back()};
  // The core can lie above the total where the valence part is negative, so both peaks count.
  plot.y = {"f\xE2\x82\x80(s) (electrons)", false, 0.0,
            linearTop(std::max(finitePeak(p.formFactor.total), finitePeak(p.formFactor.core)))};
  plot.x_values.assign(p.s.begin(), p.s.end());
  plot.curves.push_back({"total", p.formFactor.total});
  if (!p.coreOrbitals.empty()) {
    // The core is a noble gas's: named by its electron count.
    std::int32_t electrons = 0;
    // Occupations of 2, 2 and 6 for 1s, 2s and 2p add up to 10 and give "core [Ne]"; a count that
    // is not in the table leaves plain "core".
    for (int i : p.coreOrbitals) electrons += wf.tables[i].occupation;
    std::string core = "core";
    for (const auto& [count, gas] : {std::pair{2, "He"}, std::pair{10, "Ne"}, std::pair{18, "Ar"},
                                     std::pair{36, "Kr"}, std::pair{54, "Xe"}, std::pair{86, "Rn"}})
      if (electrons == count) core += std::string(" [") + gas + "]";
    plot.curves.push_back({core, p.formFactor.core});
    plot.curves.push_back({"valence", p.formFactor.valence});
  }
  return plot;
}

}  // namespace stotab
