// What both page layouts show alike: the charge of the ion line; and the
// links of the tabulated layout, chosen by the electron count.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "page_fixture.h"

namespace stotab {
namespace {

using test::makeEvaluation;
using test::makeWaveFunction;
using test::recordStartingWith;
using test::Records;

using PageCommonTest = test::PageTest;

// d = Z - nei: a neutral atom shows 0 and a blank, +1 the sign alone, +2 and
// more the charge and "+", any negative charge "-" alone. The tabulated
// layout puts "Z=" and the charge in front.
TEST_F(PageCommonTest, ChargeRuleInTheIonLine) {
  const struct {
    std::int32_t nei, Z;
    std::string ion;  // the database layout's line; the tabulated one adds "Z=" and Z
    std::string tabulatedPrefix;
  } cases[] = {
      {10, 8, "  O <sup> - </sup>", "Z= 8"},
      {10, 9, "  F <sup> - </sup>", "Z= 9"},
      {10, 10, " Ne <sup>  0  </sup>", "Z=10"},
      {10, 11, " Na <sup> + </sup>", "Z=11"},
      {10, 12, " Mg <sup>  2+ </sup>", "Z=12"},
      {2, 54, " Xe <sup> 52+ </sup>", "Z=54"},
      {1, 119, " ?? <sup> **+ </sup>", "Z=**"},
      {2, -3, " ?? <sup> - </sup>", "Z=-3"},
      // The difference wraps like 32-bit integers: -2147483648 - 1 is +2147483647.
      {1, -2147483647 - 1, " ?? <sup> **+ </sup>", "Z=**"},
  };
  const std::string tail = "</strong></font></p>";
  for (const auto& c : cases) {
    auto wf = makeWaveFunction({c.nei, c.Z, 1, 1, 0}, {});
    EXPECT_EQ(recordStartingWith(tabulated(*wf, *makeEvaluation()), "Z="),
              c.tabulatedPrefix + " &nbsp;  &nbsp; &nbsp;" + c.ion + tail)
        << "nei = " << c.nei << ", Z = " << c.Z;
    wf->key = 100;
    EXPECT_EQ(recordStartingWith(database(*wf, *makeEvaluation()), " &nbsp;"),
              " &nbsp;  &nbsp; &nbsp;" + c.ion + tail)
        << "nei = " << c.nei << ", Z = " << c.Z;
  }
}

// Both links of the tabulated page go to the index for the electron count:
// up to 18 electrons "../hf02-18.htm", from 19 on "../hf19-54.htm".
TEST_F(PageCommonTest, TabulatedLinksByElectronCount) {
  const struct {
    std::int32_t nei, Z;
    std::string index, other;
  } cases[] = {
      {18, 20, "hf02-18.htm", "hf19-54.htm"},
      {19, 17, "hf19-54.htm", "hf02-18.htm"},
      {0, 30, "hf02-18.htm", "hf19-54.htm"},
      {54, 54, "hf19-54.htm", "hf02-18.htm"},
  };
  for (const auto& c : cases) {
    auto wf = makeWaveFunction({c.nei, c.Z, 1, 1, 0}, {});
    const Records page = tabulated(*wf, *makeEvaluation());
    EXPECT_EQ(page[8], R"(<p align="center" > <A href=")" "../" + c.index +
                           R"(">                  <h3> RETURN  </h3> </a> </p>)")
        << "nei = " << c.nei;
    EXPECT_EQ(page[page.size() - 5], "");
    EXPECT_EQ(page[page.size() - 4], R"(<p align="center" > <A href=")" "../" + c.index +
                                         R"(">  <h3> RETURN </h3> </a> </p>)")
        << "nei = " << c.nei;
    const auto mentions = std::count_if(page.begin(), page.end(), [&](const std::string& r) {
      return r.find(c.other) != std::string::npos;
    });
    EXPECT_EQ(mentions, 0) << "nei = " << c.nei;
  }
}

}  // namespace
}  // namespace stotab
