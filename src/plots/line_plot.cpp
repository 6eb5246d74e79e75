/*
 * Draws a LinePlot as a complete SVG document, built up as one string. linePlotSvg makes a Scale
 * for each axis, which maps data values to output units, and replaces ranges that cannot be drawn
 * before anything else uses them. The helpers then return fragments that are appended in painting
 * order: axes, clipped curves, legend. A curve's index in the plot decides its style both in the
 * plot area and in the legend. linearTop and logarithmicRange serve the callers that choose axis
 * ranges, and use the same rounding as the ticks.
 */
#include "plots/line_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace stotab {

namespace {

// Output units of the viewBox. The plot area is 480 - 80 - 16 = 384 wide; kBelowPlot has to hold
// the tick labels, 22 below the frame, and the axis label, 50 below it.
constexpr double kWidth = 480.0;
constexpr double kLeft = 80.0;
constexpr double kRight = 16.0;
constexpr double kTop = 46.0;
constexpr double kPlotHeight = 250.0;
constexpr double kBelowPlot = 66.0;
constexpr double kLegendRow = 26.0;
constexpr double kTitleSize = 20.0;
constexpr double kLabelSize = 18.0;
constexpr double kTickSize = 17.0;
// Curves of more points than this are thinned to about it: a point every two
// units of the 384-unit plot area.
constexpr std::size_t kMaxPoints = 200;

struct Style {
  const char* colour;
  const char* dashes;  // empty: solid
};
constexpr Style kTotalStyle{"#000000", ""};
// Each colour has a dash pattern of its own, so the curves can be told apart without colour too.
constexpr std::array<Style, 8> kStyles = {{{"#0072B2", "8 4"},
                                           {"#D55E00", "2 3"},
                                           {"#009E73", "10 3 2 3"},
                                           {"#CC79A7", "4 2"},
                                           {"#E69F00", "12 3 2 3 2 3"},
                                           {"#56B4E9", "1 2"},
                                           {"#7F7F7F", "6 2 1 2"},
                                           {"#332288", "14 4"}}};

// Curve 0 is the total. Curves 1 to 8 take the eight styles in order, and curve 9 starts again
// with the first.
const Style& styleOf(std::size_t curve) {
  return curve == 0 ? kTotalStyle : kStyles[(curve - 1) % kStyles.size()];
}

// `pattern` must take exactly one double. Longer output is cut to the buffer and still terminated.
std::string format(const char* pattern, double value) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), pattern, value);
  return buffer.data();
}

std::string coordinate(double value) { return format("%.1f", value); }

// Works byte by byte, which leaves UTF-8 text whole: the bytes of a multibyte character are never
// equal to one of these ASCII characters.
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

// A step of 1, 2 or 5 times a power of ten that cuts a span into about five.
double niceStep(double span) {
  // Needs a positive, finite span. A span of 7 gives rough = 1.4 and decade = 1, so the step is 2.
  const double rough = span / 5.0;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0}) {
    // The tolerance lets a span of 10 keep its step of 2 when rounding puts `rough` a trace above
    // it.
    if (factor * decade >= rough * (1.0 - 1e-12)) return factor * decade;
  }
  // Reached when `rough` is more than 5 decades: a span of 30 gives 6, and so a step of 10.
  return 10.0 * decade;
}

std::string tickText(double value) {
  // An axis from 0 gets its first tick as ceil(-1e-9), a negative zero, which the format below
  // would print as "-0".
  if (std::fabs(value) < 1e-300) return "0";
  return format("%.6g", value);
}

// `low` is where axis.from lands and may be the larger number: the y scale runs from the bottom
// up, while SVG counts y downwards.
struct Scale {
  PlotAxis axis;
  double low, high;  // in output units
  // Must hold before at() or ticks() is used: equal ends would divide by zero, and a logarithm
  // needs a positive start.
  bool valid() const {
    return std::isfinite(axis.from) && std::isfinite(axis.to) && axis.to > axis.from &&
           (!axis.logarithmic || axis.from > 0.0);
  }
  // On a logarithmic axis from 0.01 to 100 the value 1 gives t = 2 / 4, the middle: 80 + 0.5 * 384
  // = 272 on the x scale. Such an axis needs a positive value.
  double at(double value) const {
    const double t = axis.logarithmic
                         ? (std::log10(value) - std::log10(axis.from)) /
                               (std::log10(axis.to) - std::log10(axis.from))
                         : (value - axis.from) / (axis.to - axis.from);
    return low + t * (high - low);
  }
  bool inside(double value) const {
    if (!std::isfinite(value) || (axis.logarithmic && value <= 0.0)) return false;
    // Keeps samples and ticks that miss an end of the axis only by rounding.
    const double slack = 1e-9 * (axis.logarithmic ? axis.to : axis.to - axis.from);
    return value >= axis.from - slack && value <= axis.to + slack;
  }
  struct Tick {
    double value;
    bool major;
  };
  std::vector<Tick> ticks() const {
    std::vector<Tick> ticks;
    if (axis.logarithmic) {
      const double first = std::ceil(std::log10(axis.from) - 1e-9);
      const double last = std::floor(std::log10(axis.to) + 1e-9);
      // Holds the labelled decades to eight at most: exponents -4 to 2 are 7 decades and give step
      // 1, while -6 to 4 are 11 and give step 2.
      const double step = std::max(1.0, std::ceil((last - first + 1.0) / 8.0));
      // Starts at the decade at or below the axis start, for its minor ticks. From 0.05 on, the
      // decade 0.01 gets no major tick but still yields 0.05 to 0.09.
      for (double decade = std::floor(std::log10(axis.from)); decade <= last; decade += 1.0) {
        const double base = std::pow(10.0, decade);
        if (decade >= first && std::fmod(decade - first, step) == 0.0)
          ticks.push_back({base, true});
        if (step == 1.0) {
          for (int minor = 2; minor <= 9; ++minor)
            if (inside(minor * base)) ticks.push_back({minor * base, false});
        }
      }
    } else {
      const double step = niceStep(axis.to - axis.from);
      // Each tick is a multiple of the step rather than a running sum, so rounding errors do not
      // pile up; the tolerances keep ticks that fall on the ends.
      for (double k = std::ceil(axis.from / step - 1e-9); k * step <= axis.to * (1 + 1e-12) + 1e-300;
           k += 1.0)
        ticks.push_back({k * step, true});
    }
    return ticks;
  }
};

// `content` is escaped, but `extra` goes into the tag as it is and must be finished markup with a
// leading space.
std::string text(double x, double y, double size, const char* anchor, const std::string& content,
                 const std::string& extra = "") {
  return "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" font-size=\"" +
         coordinate(size) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
         escapeXml(content) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const std::string& extra = "") {
  return "<line x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\"" +
         coordinate(x2) + "\" y2=\"" + coordinate(y2) + "\"" + extra + "/>\n";
}

// Used for the curve and for its legend sample, so the two match.
std::string strokeOf(std::size_t curve) {
  const Style& style = styleOf(curve);
  std::string stroke = " fill=\"none\" stroke=\"" + std::string(style.colour) +
                       "\" stroke-width=\"" + (curve == 0 ? "3" : "2.5") + "\"";
  if (*style.dashes != '\0') stroke += " stroke-dasharray=\"" + std::string(style.dashes) + "\"";
  return stroke;
}

std::string axesSvg(const Scale& x, const Scale& y) {
  const double bottom = kTop + kPlotHeight;
  std::string svg = "<g stroke=\"#000000\" stroke-width=\"1\">\n";
  svg += "<rect x=\"" + coordinate(x.low) + "\" y=\"" + coordinate(kTop) + "\" width=\"" +
         coordinate(x.high - x.low) + "\" height=\"" + coordinate(kPlotHeight) +
         "\" fill=\"none\"/>\n";
  // Ticks point into the frame from the bottom and left edges.
  for (const auto& tick : x.ticks())
    svg += line(x.at(tick.value), bottom, x.at(tick.value), bottom - (tick.major ? 8.0 : 4.0));
  for (const auto& tick : y.ticks())
    svg += line(x.low, y.at(tick.value), x.low + (tick.major ? 8.0 : 4.0), y.at(tick.value));
  // The labels need a group without a stroke, or they would inherit the black outline of the
  // lines.
  svg += "</g>\n<g fill=\"#000000\" font-family=\"sans-serif\">\n";
  for (const auto& tick : x.ticks()) {
    if (tick.major)
      svg += text(x.at(tick.value), bottom + 22.0, kTickSize, "middle", tickText(tick.value));
  }
  for (const auto& tick : y.ticks()) {
    if (tick.major)
      svg += text(x.low - 6.0, y.at(tick.value) + 6.0, kTickSize, "end", tickText(tick.value));
  }
  svg += text((x.low + x.high) / 2.0, bottom + 50.0, kLabelSize, "middle", x.axis.label);
  const double middle = kTop + kPlotHeight / 2.0;
  // The rotation centre is the text's own anchor point, so the label turns in place and reads
  // upwards.
  svg += text(20.0, middle, kLabelSize, "middle", y.axis.label,
              " transform=\"rotate(-90 20 " + coordinate(middle) + ")\"");
  return svg + "</g>\n";
}

// The curve as polylines through its points inside both ranges.
std::string curveSvg(const LinePlot& plot, const Scale& x, const Scale& y, std::size_t index) {
  const PlotCurve& curve = plot.curves[index];
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < plot.x_values.size() && i < curve.y.size(); ++i) {
    if (x.inside(plot.x_values[i])) shown.push_back(i);
  }
  // 601 points in range give a stride of 4 and 151 points drawn.
  const std::size_t stride = shown.size() / kMaxPoints + 1;
  std::string svg, points;
  // Ends the current polyline. A space stands only between two points, so a lone point, which
  // makes no line, is dropped.
  const auto flush = [&] {
    if (points.find(' ') != std::string::npos)
      svg += "<polyline" + strokeOf(index) + " stroke-linejoin=\"round\" points=\"" + points +
             "\"/>\n";
    points.clear();
  };
  for (std::size_t k = 0; k < shown.size(); ++k) {
    // The last point is kept whatever the stride, so that the curve reaches its end.
    if (k % stride != 0 && k + 1 != shown.size()) continue;
    const std::size_t i = shown[k];
    double value = curve.y[i];
    // A value without a place on the axis breaks the curve into separate polylines instead of
    // being bridged.
    if (!std::isfinite(value) || (y.axis.logarithmic && value <= 0.0)) {
      flush();
      continue;
    }
    // Beyond the range: drawn to the edge, which the clip path cuts.
    const double limit = 0.5 * kPlotHeight;
    // Limits the positions to -79 to 421, half a plot height beyond each edge, so a tiny value on
    // a logarithmic axis does not give a huge coordinate.
    const double at = std::clamp(y.at(value), kTop - limit, kTop + kPlotHeight + limit);
    if (!points.empty()) points += ' ';
    points += coordinate(x.at(plot.x_values[i])) + "," + coordinate(at);
  }
  flush();
  return svg;
}

std::string legendSvg(const LinePlot& plot, double top) {
  std::string svg = "<g font-family=\"sans-serif\" fill=\"#000000\">\n";
  // Two columns, starting at x = 40 and 252. Curves fill them row by row: curve 3 stands on the
  // right of the second row.
  const double column = (kWidth - kLeft - kRight + 40.0) / 2.0;
  for (std::size_t i = 0; i < plot.curves.size(); ++i) {
    const double x = kLeft - 40.0 + static_cast<double>(i % 2) * column;
    const double y = top + static_cast<double>(i / 2) * kLegendRow;
    svg += line(x, y, x + 36.0, y, strokeOf(i));
    svg += text(x + 44.0, y + 6.0, kTickSize, "start", plot.curves[i].label);
  }
  return svg + "</g>\n";
}

}  // namespace

// Zero, negative and non-finite tops give 1. Otherwise the result is a whole number of steps, so
// an axis from 0 ends on a tick: 7.3 has step 2 and becomes 8.
double linearTop(double top) {
  if (!(top > 0.0) || !std::isfinite(top)) return 1.0;
  const double step = niceStep(top);
  return std::ceil(top / step - 1e-9) * step;
}

PlotAxis logarithmicRange(std::string label, double top, double decades) {
  PlotAxis axis{std::move(label), true, 0.1, 1.0};
  if (!(top > 0.0) || !std::isfinite(top)) return axis;
  // A top of 30 gives high = 2, and with six decades an axis from 1e-4 to 100. The 1e-9 keeps a
  // top of 100 at 2 despite rounding.
  const double high = std::ceil(std::log10(top) - 1e-9);
  axis.to = std::pow(10.0, high);
  axis.from = std::pow(10.0, high - decades);
  return axis;
}

std::string linePlotSvg(const LinePlot& plot) {
  Scale x{plot.x, kLeft, kWidth - kRight};
  Scale y{plot.y, kTop + kPlotHeight, kTop};
  // The label and the kind of axis are kept; only the range is replaced, by one that valid()
  // accepts.
  if (!x.valid()) x.axis = {plot.x.label, plot.x.logarithmic, plot.x.logarithmic ? 0.1 : 0.0, 1.0};
  if (!y.valid()) y.axis = {plot.y.label, plot.y.logarithmic, plot.y.logarithmic ? 0.1 : 0.0, 1.0};
  const double legendTop = kTop + kPlotHeight + kBelowPlot + 12.0;
  const double rows = std::ceil(static_cast<double>(plot.curves.size()) / 2.0);
  // The height grows with the legend: five curves need three rows, 374 + 78 = 452 units.
  const double height = legendTop + rows * kLegendRow;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + coordinate(kWidth) + " " +
         coordinate(height) + "\" role=\"img\" aria-labelledby=\"title\">\n";
  svg += "<title id=\"title\">" + escapeXml(plot.title) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<g font-family=\"sans-serif\" fill=\"#000000\">\n" +
         text(kWidth / 2.0, 28.0, kTitleSize, "middle", plot.title, " font-weight=\"bold\"") +
         "</g>\n";
  svg += axesSvg(x, y);
  // Cuts off at the frame what curveSvg draws beyond the range.
  svg += "<defs><clipPath id=\"plot-area\"><rect x=\"" + coordinate(x.low) + "\" y=\"" +
         coordinate(kTop) + "\" width=\"" + coordinate(x.high - x.low) + "\" height=\"" +
         coordinate(kPlotHeight) + "\"/></clipPath></defs>\n<g clip-path=\"url(#plot-area)\">\n";
  // Backwards, since SVG paints later elements over earlier ones: the total, curve 0, ends up on
  // top.
  for (std::size_t i = plot.curves.size(); i-- > 0;) svg += curveSvg(plot, x, y, i);
  svg += "</g>\n";
  svg += legendSvg(plot, legendTop);
  return svg + "</svg>\n";
}

}  // namespace stotab
