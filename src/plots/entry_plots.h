#pragma once
// The plots of one wave function:
//   the radial distribution 4 pi r^2 rho(r) on a logarithmic r axis, with a
//     linear and with a logarithmic density axis (on which the valence shells
//     stand out beside the core);
//   the momentum density 4 pi p^2 n(p) on a logarithmic p axis;
//   the Compton profile J(q) on a linear q axis;
//   the form factor f0(s) with its core and valence parts.
// Each shows the total and, except the form factor, the shells (the occupied
// orbitals of one n together, labelled "n = 2: 2s 2p").

#include "model/wave_function.h"
#include "plots/line_plot.h"
#include "properties/properties.h"

namespace stotab {

class WorkPool;

// What the plots are drawn from: the expectation values, the density on a
// logarithmic r grid, the momentum density on a logarithmic p grid and the
// form factor on a linear s grid (in `main`), and the Compton profiles on a
// linear q grid (in `compton`).
struct PlotData {
  Properties main;
  Properties compton;
};

PlotData plotData(const WaveFunction& wf, WorkPool* pool = nullptr);

enum class DensityAxis { kLinear, kLogarithmic };

LinePlot radialDistributionPlot(const WaveFunction& wf, const PlotData& data, DensityAxis axis);
LinePlot momentumDensityPlot(const WaveFunction& wf, const PlotData& data);
LinePlot comptonProfilePlot(const WaveFunction& wf, const PlotData& data);
LinePlot formFactorPlot(const WaveFunction& wf, const PlotData& data);

}  // namespace stotab
