// The radial-distribution plot: the shells add up to the total, the axes
// cover the decades where the density lies with round ticks, and data without
// a density or with undefined values still give a well-formed image.

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plots/radial_plot.h"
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

TEST(RadialPlot, ShellsByPrincipalNumberAddUpToTheTotal) {
  const WaveFunction wf =
      test::makeWaveFunction(11, {{10, 2, {{10, 0.9, 10.6}, {20, 0.1, 4.0}}},
                                  {20, 2, {{10, -0.25, 10.6}, {20, 1.03, 4.0}}},
                                  {21, 6, {{21, 1.0, 3.6}}},
                                  {30, 1, {{10, 0.05, 10.6}, {20, -0.3, 4.0}, {30, 1.02, 0.9}}},
                                  {31, 0, {{31, 1.0, 0.7}}}});  // unoccupied: no curve of its own
  const RadialPlot plot = radialDistributionPlot(wf);
  ASSERT_EQ(plot.curves.size(), 4u);
  EXPECT_EQ(plot.curves[0].label, "total");
  EXPECT_EQ(plot.curves[1].label, "n = 1: 1s");
  EXPECT_EQ(plot.curves[2].label, "n = 2: 2s 2p");
  EXPECT_EQ(plot.curves[3].label, "n = 3: 3s");
  for (std::size_t i = 0; i < plot.r.size(); ++i) {
    const double shells =
        plot.curves[1].values[i] + plot.curves[2].values[i] + plot.curves[3].values[i];
    EXPECT_NEAR(shells, plot.curves[0].values[i], 1e-12 * std::fabs(plot.curves[0].values[i]))
        << plot.r[i];
  }
}

// A hydrogen-like 1s of exponent 1: 4 r^2 e^(-2r) peaks at r = 1 with 4/e^2,
// above a hundredth of that from about 0.05 to 5 bohr.
TEST(RadialPlot, AxesCoverTheDensityWithRoundTicks) {
  const WaveFunction wf = test::makeWaveFunction(1, {{10, 1, {{10, 1.0, 1.0}}}});
  const std::string svg = radialPlotSvg(radialDistributionPlot(wf));
  EXPECT_EQ(textsOf(svg), (std::vector<std::string>{
                              "H: radial distribution 4\xCF\x80r\xC2\xB2\xCF\x81", "0.01", "0.1",
                              "1", "10", "0", "0.2", "0.4", "0.6", "r (bohr), logarithmic scale",
                              "4\xCF\x80r\xC2\xB2\xCF\x81(r) (1/bohr)", "total", "n = 1: 1s"}));
  EXPECT_EQ(
      svg.rfind(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
          "viewBox=\"0 0 560.00 ",
          0),
      0u);
}

TEST(RadialPlot, NoDensityOrUndefinedValuesStillMakeAnImage) {
  const std::vector<WaveFunction> functions = {
      test::makeWaveFunction(4, {}),
      test::makeWaveFunction(3, {{10, 2, {{10, 1.0, 2.7}}}, {20, 1, {{20, 1.0, -1.5}}}}),  // NaN 2s
  };
  for (const WaveFunction& wf : functions) {
    const std::string svg = radialPlotSvg(radialDistributionPlot(wf));
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace stotab
