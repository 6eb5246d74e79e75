// The plots of a wave function: the shells add up to the total, the axes of a
// hydrogen-like 1s cover its closed forms with round ticks, and data with
// undefined values still give a well-formed image.

#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plots/entry_plots.h"
#include "sample_wave_functions.h"

namespace stotab {
namespace {

// The texts of the image, in order.
std::vector<std::string> textsOf(const std::string& svg) {
  static const std::regex kText(R"(<text [^>]*>([^<]*)</text>)");
  std::vector<std::string> texts;
  for (std::sregex_iterator it(svg.begin(), svg.end(), kText), end; it != end; ++it)
    texts.push_back((*it)[1]);
  return texts;
}

const WaveFunction kSodiumLike =
    test::makeWaveFunction(11, {{10, 2, {{10, 0.9, 10.6}, {20, 0.1, 4.0}}},
                                {20, 2, {{10, -0.25, 10.6}, {20, 1.03, 4.0}}},
                                {21, 6, {{21, 1.0, 3.6}}},
                                {30, 1, {{10, 0.05, 10.6}, {20, -0.3, 4.0}, {30, 1.02, 0.9}}},
                                {31, 0, {{31, 1.0, 0.7}}}});  // unoccupied: no curve of its own

// Each shell curve sums q_i times the orbital's own density; together they are
// the total the properties give.
TEST(EntryPlots, ShellsByPrincipalNumberAddUpToTheTotal) {
  const PlotData data = plotData(kSodiumLike);
  for (const LinePlot& plot :
       {radialDistributionPlot(kSodiumLike, data, DensityAxis::kLinear),
        momentumDensityPlot(kSodiumLike, data), comptonProfilePlot(kSodiumLike, data)}) {
    SCOPED_TRACE(plot.title);
    ASSERT_EQ(plot.curves.size(), 4u);
    EXPECT_EQ(plot.curves[0].label, "total");
    EXPECT_EQ(plot.curves[1].label, "n = 1: 1s");
    EXPECT_EQ(plot.curves[2].label, "n = 2: 2s 2p");
    EXPECT_EQ(plot.curves[3].label, "n = 3: 3s");
    for (std::size_t i = 0; i < plot.x_values.size(); ++i) {
      const double shells = plot.curves[1].y[i] + plot.curves[2].y[i] + plot.curves[3].y[i];
      EXPECT_NEAR(shells, plot.curves[0].y[i], 1e-12 * std::fabs(plot.curves[0].y[i]) + 1e-300);
    }
  }
  const LinePlot form = formFactorPlot(kSodiumLike, data);
  ASSERT_EQ(form.curves.size(), 3u);
  EXPECT_EQ(form.curves[1].label, "core [Ne]");
  for (std::size_t i = 0; i < form.x_values.size(); ++i)
    EXPECT_NEAR(form.curves[1].y[i] + form.curves[2].y[i], form.curves[0].y[i], 1e-12);
}

// A hydrogen-like 1s of exponent 1: 4 r^2 e^(-2r) peaks at r = 1 with
// 4/e^2 = 0.54 (an axis to 0.6 in steps of 0.2), above a hundredth of that from about 0.05 to 5 bohr; J(0) is
// 8/(3 pi) = 0.85; f0(0) is the one electron.
TEST(EntryPlots, AxesCoverTheClosedFormsWithRoundTicks) {
  const WaveFunction wf = test::makeWaveFunction(1, {{10, 1, {{10, 1.0, 1.0}}}});
  const PlotData data = plotData(wf);
  const LinePlot linear = radialDistributionPlot(wf, data, DensityAxis::kLinear);
  EXPECT_EQ(textsOf(linePlotSvg(linear)),
            (std::vector<std::string>{"H: radial distribution", "0.01", "0.1", "1", "10", "0",
                                      "0.2", "0.4", "0.6", "r (bohr)",
                                      "4\xCF\x80r\xC2\xB2\xCF\x81(r) (1/bohr)", "total"}));
  const LinePlot logarithmic = radialDistributionPlot(wf, data, DensityAxis::kLogarithmic);
  EXPECT_TRUE(logarithmic.y.logarithmic);
  EXPECT_DOUBLE_EQ(logarithmic.y.to, 1.0);
  EXPECT_DOUBLE_EQ(logarithmic.y.from, 1e-6);
  const LinePlot compton = comptonProfilePlot(wf, data);
  EXPECT_NEAR(compton.curves[0].y[0], 8.0 / (3.0 * std::numbers::pi), 1e-12);
  EXPECT_DOUBLE_EQ(compton.y.to, 1.0);
  const LinePlot form = formFactorPlot(wf, data);
  EXPECT_EQ(form.curves.size(), 1u);  // no core
  EXPECT_NEAR(form.curves[0].y[0], 1.0, 1e-12);
  EXPECT_EQ(linePlotSvg(form).rfind(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/"
                "2000/svg\" viewBox=\"0 0 480.0 ",
                0),
            0u);
}

TEST(EntryPlots, NoDensityOrUndefinedValuesStillMakeAnImage) {
  const std::vector<WaveFunction> functions = {
      test::makeWaveFunction(4, {}),
      test::makeWaveFunction(3, {{10, 2, {{10, 1.0, 2.7}}}, {20, 1, {{20, 1.0, -1.5}}}}),  // NaN 2s
  };
  for (const WaveFunction& wf : functions) {
    const PlotData data = plotData(wf);
    for (const LinePlot& plot : {radialDistributionPlot(wf, data, DensityAxis::kLogarithmic),
                                 momentumDensityPlot(wf, data), comptonProfilePlot(wf, data),
                                 formFactorPlot(wf, data)}) {
      const std::string svg = linePlotSvg(plot);
      EXPECT_EQ(svg.find("nan"), std::string::npos) << svg;
      EXPECT_EQ(svg.find("inf"), std::string::npos);
      EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace stotab
