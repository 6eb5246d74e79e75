#pragma once
// A line plot as a standalone SVG image: a title, two axes (each linear or
// logarithmic) with ticks, tick labels and a label that names the quantity
// and its unit, curves told apart by dash pattern as well as by colour (a
// palette that colour-blind readers tell apart, and greyscale print), and a
// legend below the plot. The image scales with its viewBox (no fixed size);
// its text is 17 to 20 units of a 480-unit width, about 13 pixels where a
// phone shows the image 360 pixels wide.

#include <string>
#include <vector>

namespace stotab {

struct PlotAxis {
  std::string label;  // with its unit: "r (bohr)"
  bool logarithmic = false;
  double from = 0.0;  // the range shown; on a logarithmic axis both above 0
  double to = 1.0;
};

struct PlotCurve {
  std::string label;
  std::vector<double> y;  // one per x of the plot
};

struct LinePlot {
  std::string title;
  PlotAxis x, y;
  std::vector<double> x_values;  // increasing
  // The first curve (the total) is drawn solid, black and widest, on top.
  std::vector<PlotCurve> curves;
};

std::string linePlotSvg(const LinePlot& plot);

// Axis ranges that fit data. A linear range from 0 to the top value rounded up
// to a tick (1, 2 or 5 times a power of ten); a logarithmic range of whole
// decades from the top value down by `decades`.
double linearTop(double top);
PlotAxis logarithmicRange(std::string label, double top, double decades);

}  // namespace stotab
