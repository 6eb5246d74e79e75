/*
 * Computes the radial distribution of a wave function, in total and per n, and renders such a plot
 * as SVG text. One entry point has computeProperties evaluate the orbitals on a fixed logarithmic
 * grid and folds their radial values into one curve per n. The other derives the axes from the
 * first curve alone, then appends background, title, axes, clipped curves and legend to one string
 * in painting order. Both halves rely on the total being curve 0: it sets the ranges and takes the
 * black style, while curve i takes shell style i - 1.
 */
#include "plots/radial_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "model/labels.h"
#include "properties/properties.h"

namespace stotab {

namespace {

// The plot's r is taken from this grid: six decades, 100 points each.
constexpr GridRange kPlotGrid{1e-4, 1e2, 601, true};
// The r axis shows the decades where the total is above this part of its peak.
constexpr double kShownPart = 1e-2;

// The image: a plot area with room for the title, the tick labels and the
// axis labels, and the legend below it in two columns.
constexpr double kWidth = 560.0;
// The left margin holds the y tick labels, which end 6 units before the frame, and the rotated
// axis label centred at x = 18.
constexpr double kLeft = 78.0;
constexpr double kRight = 20.0;
constexpr double kTop = 44.0;
constexpr double kPlotHeight = 280.0;
// Must cover the r tick labels, 22 units below the frame, and the axis label, 48 below it; the
// legend starts 8 units after this band.
constexpr double kBelowPlot = 66.0;
constexpr double kLegendRow = 26.0;
// Text of 16 units in a 560-unit-wide image is about 10 pixels on a phone
// 360 pixels wide, and 4 mm on an A4 page.
constexpr double kTitleSize = 19.0;
constexpr double kLabelSize = 17.0;
constexpr double kTickSize = 16.0;

struct Style {
  const char* colour;
  const char* dashes;  // empty: solid
};
// The total in black, the shells in colours that colour-blind readers tell
// apart, each with its own dash pattern for greyscale.
constexpr Style kTotalStyle{"#000000", ""};
// Indexed modulo the size, so a ninth shell would repeat the first style.
constexpr std::array<Style, 8> kShellStyles = {{{"#0072B2", "8 4"},
                                                {"#D55E00", "2 3"},
                                                {"#009E73", "10 3 2 3"},
                                                {"#CC79A7", "4 2"},
                                                {"#E69F00", "12 3 2 3 2 3"},
                                                {"#56B4E9", "1 2"},
                                                {"#7F7F7F", "6 2 1 2"},
                                                {"#F0E442", "14 4"}}};

// The pattern must consume exactly one double. Output beyond 63 characters is cut off, not
// overrun.
std::string format(const char* pattern, double value) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), pattern, value);
  return buffer.data();
}

std::string coordinate(double value) { return format("%.2f", value); }

// Works character by character, so the ampersands it inserts are not escaped again. The bytes of
// multi-byte UTF-8 characters match no case and pass through unchanged.
std::string escapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A step of 1, 2 or 5 times a power of ten that cuts [0, top] into about five.
double niceStep(double top) {
  const double rough = top / 5.0;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * decade >= rough) return factor * decade;
  }
  // Reached when the rough step exceeds 5 decades' units: top = 30 gives rough = 6 and decade = 1,
  // so the step is 10.
  return 10.0 * decade;
}

// A tick label: the value with no more digits than it needs.
std::string tickText(double value) { return format("%.6g", value); }

// Maps data to image units. With decades -2 to 1 shown, r = 0.1 lies a third of the way along the
// 462-unit width, at x = 78 + 154 = 232. SVG's y grows downwards, hence 1 - value / yMax: 0 lands
// on the bottom edge at 324 and yMax on the top edge at 44.
struct Axes {
  double xMinLog, xMaxLog;  // decades shown
  double yMax, yStep;
  double x(double r) const {
    return kLeft + (std::log10(r) - xMinLog) / (xMaxLog - xMinLog) * (kWidth - kLeft - kRight);
  }
  double y(double value) const { return kTop + kPlotHeight * (1.0 - value / yMax); }
};

// Fits both axes to the total. Without curves, points or a positive finite peak it keeps the
// default ranges, which spares the code below a logarithm of zero and a zero step. The r grid must
// be at least as long as the total.
Axes axesOf(const RadialPlot& plot) {
  Axes axes{-2.0, 1.0, 1.0, 0.2};
  if (plot.curves.empty() || plot.r.empty()) return axes;
  const std::vector<double>& total = plot.curves.front().values;
  double peak = 0.0;
  for (double value : total) {
    if (std::isfinite(value)) peak = std::max(peak, value);
  }
  if (!(peak > 0.0)) return axes;
  // Starts as an empty range. The peak itself passes the test below, so both indices are valid
  // once the loop ends.
  std::size_t first = total.size(), last = 0;
  for (std::size_t i = 0; i < total.size(); ++i) {
    if (std::isfinite(total[i]) && total[i] >= kShownPart * peak) {
      first = std::min(first, i);
      last = i;
    }
  }
  // Rounds outwards to whole decades: a range from r = 0.003 to 12 is shown from 0.001 to 100.
  axes.xMinLog = std::floor(std::log10(plot.r[first]));
  // At least one decade, since the x mapping divides by the difference.
  axes.xMaxLog = std::max(axes.xMinLog + 1.0, std::ceil(std::log10(plot.r[last])));
  axes.yStep = niceStep(peak);
  // A peak of 23 has step 5 and ceil(4.6) = 5 steps, so the axis ends at 25.
  axes.yMax = std::ceil(peak / axes.yStep) * axes.yStep;
  return axes;
}

// 0, step, 2 step, ... up to the top of the axis.
std::vector<double> yTicks(const Axes& axes) {
  std::vector<double> ticks;
  // The quotient is whole except for rounding error, which truncation could turn into a missing
  // top tick.
  const auto count = static_cast<int>(std::llround(axes.yMax / axes.yStep));
  for (int k = 0; k <= count; ++k) ticks.push_back(k * axes.yStep);
  return ticks;
}

// The curve as polylines through its finite points inside the r axis.
std::string curveSvg(const RadialPlot& plot, const Axes& axes, const PlotCurve& curve,
                     const Style& style, double width) {
  std::string attributes = "fill=\"none\" stroke=\"" + std::string(style.colour) +
                           "\" stroke-width=\"" + coordinate(width) +
                           "\" stroke-linejoin=\"round\"";
  if (*style.dashes != '\0')
    attributes += " stroke-dasharray=\"" + std::string(style.dashes) + "\"";
  std::string svg;
  std::string points;
  // Ends the current run of points. A skipped point thus leaves a gap instead of a straight line
  // across it, and an empty run writes nothing.
  const auto flush = [&] {
    if (!points.empty()) svg += "<polyline " + attributes + " points=\"" + points + "\"/>\n";
    points.clear();
  };
  for (std::size_t i = 0; i < plot.r.size(); ++i) {
    const double logR = std::log10(plot.r[i]);
    // The curve needs a value for each r of the plot.
    const double value = curve.values[i];
    if (logR < axes.xMinLog || logR > axes.xMaxLog || !std::isfinite(value)) {
      flush();
      continue;
    }
    if (!points.empty()) points += ' ';
    points +=
        coordinate(axes.x(plot.r[i])) + "," + coordinate(axes.y(std::clamp(value, 0.0, axes.yMax)));
  }
  flush();
  return svg;
}

// Only the content is escaped. `extra` goes into the tag verbatim, so it must be well-formed
// attributes with a leading space.
std::string text(double x, double y, double size, const std::string& anchor,
                 const std::string& content, const std::string& extra = "") {
  return "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" font-size=\"" +
         coordinate(size) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" + escapeXml(content) +
         "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const std::string& extra = "") {
  return "<line x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\"" +
         coordinate(x2) + "\" y2=\"" + coordinate(y2) + "\"" + extra + "/>\n";
}

std::string axesSvg(const Axes& axes) {
  const double bottom = kTop + kPlotHeight;
  const double right = kWidth - kRight;
  std::string svg = "<g stroke=\"#000000\" stroke-width=\"1\">\n";
  svg += "<rect x=\"" + coordinate(kLeft) + "\" y=\"" + coordinate(kTop) + "\" width=\"" +
         coordinate(right - kLeft) + "\" height=\"" + coordinate(kPlotHeight) +
         "\" fill=\"none\"/>\n";
  // The bounds are whole numbers, so adding 1.0 is exact and the loop reaches xMaxLog; the
  // equality test below depends on this too.
  for (double decade = axes.xMinLog; decade <= axes.xMaxLog; decade += 1.0) {
    const double x = axes.x(std::pow(10.0, decade));
    svg += line(x, bottom, x, bottom - 8.0);
    // Minor ticks of the last decade would fall to the right of the frame.
    if (decade == axes.xMaxLog) break;
    for (int minor = 2; minor <= 9; ++minor) {
      // Ticks at 2 to 9 times the decade, such as 0.02 to 0.09 after 0.01, crowd together towards
      // the next one on the logarithmic scale.
      const double xm = axes.x(minor * std::pow(10.0, decade));
      svg += line(xm, bottom, xm, bottom - 4.0);
    }
  }
  for (const double value : yTicks(axes))
    svg += line(kLeft, axes.y(value), kLeft + 8.0, axes.y(value));
  svg += "</g>\n<g fill=\"#000000\" font-family=\"sans-serif\">\n";
  for (double decade = axes.xMinLog; decade <= axes.xMaxLog; decade += 1.0) {
    svg += text(axes.x(std::pow(10.0, decade)), bottom + 22.0, kTickSize, "middle",
                tickText(std::pow(10.0, decade)));
  }
  // The text's y is its baseline, so 5 units down centres the digits roughly on the tick.
  for (const double value : yTicks(axes))
    svg += text(kLeft - 6.0, axes.y(value) + 5.0, kTickSize, "end", tickText(value));
  svg += text((kLeft + right) / 2.0, bottom + 48.0, kLabelSize, "middle",
              "r (bohr), logarithmic scale");
  const double middle = kTop + kPlotHeight / 2.0;
  // Rotated about its own anchor point, so it stays centred on the plot's height. The escapes are
  // UTF-8 bytes, as the XML declaration states; a hex digit directly after one would be read as
  // part of it.
  svg += text(18.0, middle, kLabelSize, "middle", "4\xCF\x80r\xC2\xB2\xCF\x81(r) (1/bohr)",
              " transform=\"rotate(-90 18 " + coordinate(middle) + ")\"");
  svg += "</g>\n";
  return svg;
}

// Fills two columns row by row: curve 3 goes to the right column of the second row, at x = 78 +
// 231 = 309 and y = top + 26.
std::string legendSvg(const RadialPlot& plot, double top) {
  std::string svg = "<g font-family=\"sans-serif\" fill=\"#000000\">\n";
  const double column = (kWidth - kLeft - kRight) / 2.0;
  for (std::size_t i = 0; i < plot.curves.size(); ++i) {
    // The same choice of style, and of width below, as in radialPlotSvg; change them together or
    // the legend no longer matches the curves.
    const Style& style = i == 0 ? kTotalStyle : kShellStyles[(i - 1) % kShellStyles.size()];
    const double x = kLeft + static_cast<double>(i % 2) * column;
    const double y = top + static_cast<double>(i / 2) * kLegendRow;
    std::string stroke = " stroke=\"" + std::string(style.colour) + "\" stroke-width=\"" +
                         (i == 0 ? "3" : "2.5") + "\"";
    if (*style.dashes != '\0') stroke += " stroke-dasharray=\"" + std::string(style.dashes) + "\"";
    svg += line(x, y, x + 40.0, y, stroke);
    svg += text(x + 48.0, y + 5.0, kTickSize, "start", plot.curves[i].label);
  }
  svg += "</g>\n";
  return svg;
}

}  // namespace

RadialPlot radialDistributionPlot(const WaveFunction& wf) {
  PropertyRequest request;
  // The density and the orbitals' own grids must stay requested, as both are read below.
  request.expectations = request.momentum = request.compton = request.formFactor = false;
  request.rGrid = makeGrid(kPlotGrid);
  const Properties properties = computeProperties(wf, request);

  RadialPlot plot;
  plot.title = ionLabel(wf) + ": radial distribution 4\xCF\x80r\xC2\xB2\xCF\x81";
  plot.r = properties.r;
  plot.curves.push_back({"total", properties.density.radialDistribution});
  // The shells by n, in increasing n, each with the labels of its orbitals.
  std::map<std::int32_t, PlotCurve> shells;
  for (std::size_t i = 0; i < properties.orbitals.size(); ++i) {
    // Orbitals and tables share their index.
    const WfTable& table = wf.tables[i];
    // Unoccupied orbitals add nothing to the total either; skipping them here also keeps them out
    // of the labels and avoids a curve of zeros.
    if (table.occupation == 0) continue;
    PlotCurve& shell = shells[principalOf(table.nl)];
    // The first occupied orbital of this n sets up its curve; later ones add to it.
    if (shell.values.empty()) {
      shell.values.assign(plot.r.size(), 0.0);
      shell.label = "n = " + std::to_string(principalOf(table.nl)) + ":";
    }
    shell.label += " " + orbitalLabel(table.nl);
    const std::vector<double>& R = properties.orbitals[i].radial;
    for (std::size_t p = 0; p < plot.r.size(); ++p) {
      // The 4 pi of the distribution cancels the 1 / (4 pi) in the density, leaving occupation
      // times (r R)^2. With occupation 2, r = 0.5 and R = 3 that is 2 * 1.5^2 = 4.5. The shells
      // therefore add up to the total, apart from rounding.
      const double rR = plot.r[p] * R[p];
      shell.values[p] += static_cast<double>(table.occupation) * (rR * rR);
    }
  }
  for (auto& [n, shell] : shells) plot.curves.push_back(std::move(shell));
  return plot;
}

std::string radialPlotSvg(const RadialPlot& plot) {
  const Axes axes = axesOf(plot);
  const double legendTop = kTop + kPlotHeight + kBelowPlot + 8.0;
  // An odd count still needs a full last row: 5 curves take 3 rows, giving a height of 398 + 3 *
  // 26 = 476.
  const double rows = std::ceil(static_cast<double>(plot.curves.size()) / 2.0);
  const double height = legendTop + rows * kLegendRow;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + coordinate(kWidth) + " " +
         coordinate(height) + "\" role=\"img\" aria-labelledby=\"title\">\n";
  svg += "<title id=\"title\">" + escapeXml(plot.title) + "</title>\n";
  // Painted before everything else, since later SVG elements cover earlier ones.
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<g font-family=\"sans-serif\" fill=\"#000000\">\n" +
         text(kWidth / 2.0, 26.0, kTitleSize, "middle", plot.title, " font-weight=\"bold\"") +
         "</g>\n";
  svg += axesSvg(axes);
  // Clipping trims the half of a thick stroke that would spill over the frame where a curve runs
  // along 0 or the top.
  svg += "<defs><clipPath id=\"plot-area\"><rect x=\"" + coordinate(kLeft) + "\" y=\"" +
         coordinate(kTop) + "\" width=\"" + coordinate(kWidth - kLeft - kRight) + "\" height=\"" +
         coordinate(kPlotHeight) + "\"/></clipPath></defs>\n<g clip-path=\"url(#plot-area)\">\n";
  // The shells first, the total on top.
  for (std::size_t i = plot.curves.size(); i-- > 0;) {
    svg += curveSvg(plot, axes, plot.curves[i],
                    i == 0 ? kTotalStyle : kShellStyles[(i - 1) % kShellStyles.size()],
                    i == 0 ? 3.0 : 2.5);
  }
  svg += "</g>\n";
  svg += legendSvg(plot, legendTop);
  svg += "</svg>\n";
  return svg;
}

}  // namespace stotab
