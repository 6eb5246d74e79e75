#pragma once
// The radial distribution 4 pi r^2 rho of a wave function on a logarithmic r
// axis, in total and shell by shell (the orbitals of each n together), as a
// standalone SVG image: axes with ticks and labels, a legend, and curves told
// apart by dash pattern as well as by colour, so that they stay apart in
// greyscale print. The image scales with its viewBox (no fixed size) and its
// text stays readable on a phone.

#include <string>
#include <vector>

#include "model/wave_function.h"

namespace stotab {

struct PlotCurve {
  std::string label;
  std::vector<double> values;  // one per point of the plot's r
};

struct RadialPlot {
  std::string title;
  std::vector<double> r;          // increasing, positive
  std::vector<PlotCurve> curves;  // the total first, then the shells
};

// The plot of `wf`: r over the decades where the total is above a hundredth
// of its peak, one curve per n that has occupied orbitals.
RadialPlot radialDistributionPlot(const WaveFunction& wf);

std::string radialPlotSvg(const RadialPlot& plot);

}  // namespace stotab
