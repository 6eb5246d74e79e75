// The tabulated layout of "stotab.htm" (keys below 100), written from
// hand-built wave functions and evaluations.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "page_fixture.h"

namespace stotab {
namespace {

using test::after;
using test::Atom;
using test::between;
using test::kPageHead;
using test::makeEvaluation;
using test::makeWaveFunction;
using test::recordStartingWith;
using test::Records;

using TabulatedPageTest = test::PageTest;

// Appends the lists in the order given, so an expected page can be written as the shared head
// followed by the records of its own.
Records concat(std::initializer_list<Records> parts) {
  Records all;
  for (const Records& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Counts whole records, not prefixes: a cell with one blank more or less does not count. The
// signed result compares with the int group sizes below without a cast.
long countOf(const Records& all, const std::string& record) {
  return std::count(all.begin(), all.end(), record);
}

// A prefix that stops before the table number, for after() and recordStartingWith(), which compare
// only the beginning of a record.
constexpr const char* kTableLine = R"(<p align="left"> <b> Table)";
// Also a prefix, ending before the printed value, so it finds the energies block whatever the
// energy is. The two blanks after "Total" are part of the match.
constexpr const char* kEnergiesLine = R"(<p align="left">  Total    Energy=)";
// Unlike the two above this is the complete record, because between() looks for equality. It
// serves after() as a prefix just as well.
constexpr const char* kTestsLine = R"(<p align="left"> <h3> ***** TESTING ***** </h3> </p>)";

// Helium of key 1: every part of the page once, in order.
TEST_F(TabulatedPageTest, HeliumPageByteForByte) {
  // Each term is the label nl, the coefficient and the exponent. The page turns the last two
  // round: {10, 0.768, 1.417} becomes the cells 1s, 1.417000 and .76800000.
  auto wf = makeWaveFunction({2, 2, 1, 1, 0},
                             {{10, 2, -0.918, {{10, 0.768, 1.417}, {10, 0.223, 2.377}}}});
  auto results = makeEvaluation();
  // Made-up moments, all different, so that two rows exchanged on the page would show. The page
  // lists them as norm, R, R2, 1/R, 1/R**2, which is not the order of the fields here.
  results->moments[0] = {.meanInvR2 = 6.0, .meanInvR = 1.7, .norm = 1.0, .meanR = 0.9,
                         .meanR2 = 1.2};
  // The first four values are the total, kinetic and potential energy and the virial ratio, in the
  // order the page prints them.
  results->energy = {-2.86, 2.86, -5.72, -2.0, 0.0};
  // The literals keep the number style of the page: no zero before the decimal point, so 0.9 reads
  // .900000 and -0.918 reads -.918000. The empty records count too; the one at the end means that
  // the page closes with an empty line after the HTML end tag.
  const Records expected = concat({kPageHead, {
      "",
      "",
      "",
      R"(<p align="center" > <A href="../hf02-18.htm">                  <h3> RETURN  </h3> </a> </p>)",
      "",
      "",
      R"( <p> <font size="7" color="green"><strong>(1s <sup>  2  </sup> ) <sup> 1  </sup> S &nbsp; &nbsp; &nbsp;)",
      R"(Z= 2 &nbsp;  &nbsp; &nbsp; He <sup>  0  </sup></strong></font></p>)",
      R"(<font size="5">)",
      R"(<p> F( <b> r </b> )  =  &Sigma; <sub> j </sub>  &nbsp;  C <sub> j </sub>  &nbsp;)",
      R"(S <sub> nl </sub> ( &alpha; <sub> j </sub>,r)   Y<sub>  l,m</sub> ( <b> r </b>  )  </p>)",
      R"(<p align="left"> <b> Table    1. </b> </p>)",
      "",
      R"(<p align="left"> ROOTHAAN-HARTREE-FOCK WAVE FUNCTIONS: </p>)",
      R"(<p align="left">  Authors of the 1974 tables // Atomic data and Nuclear data Tables v.14, 177-478 (1974) </p>)",
      "",
      R"(<TABLE width=280 border=2 >)",
      R"(<TR>)",
      R"(<TD align=center width=40  rowspan=2>       j  </TD>)",
      R"(<TD align=center width=140 colspan=2 >  S <sub> nl <sub> j </sub> </sub>(&alpha;<sub> j </sub>,r)  </TD>)",
      R"(<TD align=center width=100 >   C<sub> j </sub> </TD>)",
      R"(</TR><TR>)",
      R"(<TD align=center width=60>  nl <sub> j </sub> </TD>)",
      R"(<TD align=center width=80>  &alpha;<sub> j</sub> </TD>)",
      "",
      R"(<TD align=center width=100>  1s- electron </TD>)",
      "",
      R"(</TR><TR>)",
      "",
      R"(<TD align=center width=40>    1    </TD>)",
      R"(<TD align=center width=60>   1s </TD>)",
      R"(<TD align=center width=80>       1.417000 </TD>)",
      R"(<TD align=center width=100>       .76800000  </TD>)",
      "",
      "",
      R"(</TR><TR>)",
      "",
      "",
      R"(<TD align=center width=40>    2    </TD>)",
      R"(<TD align=center width=60>   1s </TD>)",
      R"(<TD align=center width=80>       2.377000 </TD>)",
      R"(<TD align=center width=100>       .22300000  </TD>)",
      "",
      "",
      R"(</TR><TR>)",
      "",
      "",
      R"(</TR></TABLE>)",
      "",
      "",
      "",
      R"(<TABLE width=280 border=2 >)",
      R"(<TR>)",
      R"(<TD align=center width=180>  ORB.ENERGY,a.u.  </TD>)",
      R"(<TD align=center width=100>        -.918000    </TD>)",
      R"(</TR>)",
      "",
      R"(<TABLE width=280 border=2 >)",
      R"(<TR>)",
      R"(<TD align=center width=180>  NORM           </TD>)",
      R"(<TD align=center width=100>        1.000000    </TD>)",
      R"(</TR>)",
      R"(<TD align=center width=180>  &lt; R &gt;    </TD>)",
      R"(<TD align=center width=100>         .900000    </TD>)",
      R"(</TR>)",
      R"(<TD align=center width=180>  &lt; R2 &gt;   </TD>)",
      R"(<TD align=center width=100>        1.200000    </TD>)",
      R"(</TR>)",
      R"(<TD align=center width=180>  &lt; 1/R &gt;  </TD>)",
      R"(<TD align=center width=100>        1.700000    </TD>)",
      R"(</TR>)",
      R"(<TD align=center width=180>  &lt; 1/R**2 &gt; </TD>)",
      R"(<TD align=center width=100>        6.000000    </TD>)",
      "",
      R"(</TR></TABLE>)",
      "",
      "",
      R"(<p align="left">  Total    Energy=         -2.86000000   a.u.  </p>)",
      R"(<p align="left">  Kinetic  Energy=          2.86000000   a.u.  </p>)",
      R"(<p align="left"> Potential Energy=         -5.72000000   a.u.  </p>)",
      R"(<p align="left">   Virial Ratio  =         -2.00000000    </p>)",
      "",
      R"(<p align="left"> <h3> ***** TESTING ***** </h3> </p>)",
      R"(<p align="left"> <h4> 1.0 - <1s 1s>   =   .0000E+00 </h4> </p>)",
      "",
      R"(<p align="center" > <A href="../hf02-18.htm">  <h3> RETURN </h3> </a> </p>)",
      R"( </font>)",
      R"(</BODY></HTML>)",
      "",
  }});
  // Comparing the whole vectors also catches an extra, missing or moved record, which a search for
  // single lines would let pass.
  EXPECT_EQ(tabulated(*wf, *results), expected);
}

// A selection the library does not hold: no tables, no test lines, and the
// virial ratio of 0/0 as its not-a-number class.
TEST_F(TabulatedPageTest, NoOrbitalsLoaded) {
  // No orbitals are given, so mxtabs stays 0. The title still reads 3d 6, 4s 2, because it comes
  // from the electron count 26 and not from loaded tables.
  auto wf = makeWaveFunction({26, 26, 1, 0, 0}, {});
  auto results = makeEvaluation();
  // Being volatile, the zero must be read when the test runs, so the compiler cannot work out 0/0
  // beforehand. The NaN is then the one the processor produces, as in a real run, and a folded
  // constant could differ from it in its sign bit.
  volatile double zero = 0.0;
  results->energy.virialRatio = zero / zero;
  // The energies follow the citation directly, with no record in between, and the heading of the
  // test lines stays although no test line follows it. Total, kinetic and potential energy are the
  // zeros of an untouched evaluation.
  const Records expected = concat({kPageHead, {
      "",
      "",
      "",
      R"(<p align="center" > <A href="../hf19-54.htm">                  <h3> RETURN  </h3> </a> </p>)",
      "",
      "",
      R"( <p> <font size="7" color="green"><strong>(3d <sup>  6  </sup> 4s <sup>  2  </sup>)  <sup> 0  </sup> S &nbsp; &nbsp; &nbsp;)",
      R"(Z=26 &nbsp;  &nbsp; &nbsp; Fe <sup>  0  </sup></strong></font></p>)",
      R"(<font size="5">)",
      R"(<p> F( <b> r </b> )  =  &Sigma; <sub> j </sub>  &nbsp;  C <sub> j </sub>  &nbsp;)",
      R"(S <sub> nl </sub> ( &alpha; <sub> j </sub>,r)   Y<sub>  l,m</sub> ( <b> r </b>  )  </p>)",
      R"(<p align="left"> <b> Table    1. </b> </p>)",
      "",
      R"(<p align="left"> ROOTHAAN-HARTREE-FOCK WAVE FUNCTIONS: </p>)",
      R"(<p align="left">  Authors of the 1974 tables // Atomic data and Nuclear data Tables v.14, 177-478 (1974) </p>)",
      R"(<p align="left">  Total    Energy=           .00000000   a.u.  </p>)",
      R"(<p align="left">  Kinetic  Energy=           .00000000   a.u.  </p>)",
      R"(<p align="left"> Potential Energy=           .00000000   a.u.  </p>)",
      R"(<p align="left">   Virial Ratio  =    1#IND...........    </p>)",
      "",
      R"(<p align="left"> <h3> ***** TESTING ***** </h3> </p>)",
      "",
      R"(<p align="center" > <A href="../hf19-54.htm">  <h3> RETURN </h3> </a> </p>)",
      R"( </font>)",
      R"(</BODY></HTML>)",
      "",
  }});
  EXPECT_EQ(tabulated(*wf, *results), expected);
}

// The title spells the configuration of the electron count; outside the
// table it shows the last loaded orbital.
TEST_F(TabulatedPageTest, TitleByElectronCount) {
  // The fixed text on both sides of the title. The opening part also finds the record, as the
  // title is the one line of the page with this large green font.
  const std::string open = R"( <p> <font size="7" color="green"><strong>)";
  const std::string close = " &nbsp; &nbsp; &nbsp;";
  // The title goes by nei, not Z: 6 electrons at Z = 8 give 2p 2. Of the last number in the atom,
  // 0, 1, 2 and 5 give S, P, D and H, and 6 gives a blank. Without a table entry, nl 32 splits
  // into n = 3 and l = 2, hence 3d, while 76 has l = 6 and keeps a blank for its letter. With
  // nothing loaded either, zeros are shown.
  const struct {
    Atom atom;
    std::vector<std::int32_t> nl;  // orbitals loaded, occupation 7 each
    std::string title;
  } cases[] = {
      {{1, 1, 1, 2, 0}, {}, "(1s <sup>  1  </sup> ) <sup> 2  </sup> S"},
      {{46, 46, 1, 1, 0}, {}, "(4d <sup> 10  </sup> ) <sup> 1  </sup> S"},
      {{24, 24, 1, 7, 0}, {}, "(3d <sup>  5  </sup> 4s <sup>  1  </sup>)  <sup> 7  </sup> S"},
      {{21, 21, 1, 2, 2}, {}, "(3d <sup>  1  </sup> 4s <sup>  2  </sup>)  <sup> 2  </sup> D"},
      {{6, 8, 1, 3, 5}, {}, "(2p <sup>  2  </sup> ) <sup> 3  </sup> H"},
      {{6, 6, 1, 3, 6}, {}, "(2p <sup>  2  </sup> ) <sup> 3  </sup>  "},
      {{55, 55, 1, 2, 0}, {10, 32}, "(3d <sup>  7  </sup> ) <sup> 2  </sup> S"},
      {{0, 1, 1, 2, 1}, {10, 76}, "(7  <sup>  7  </sup> ) <sup> 2  </sup> P"},
      {{0, 0, 1, 0, 0}, {}, "(0  <sup>  0  </sup> ) <sup> 0  </sup> S"},
  };
  for (const auto& c : cases) {
    auto wf = makeWaveFunction(c.atom, {});
    for (std::int32_t nl : c.nl) {
      // Appending through mxtabs makes the last nl of the list the last loaded orbital, the one
      // the fallback title shows. The tables have no terms, which the title does not need.
      wf->tables[static_cast<std::size_t>(wf->mxtabs++)] = {.nl = nl, .occupation = 7};
    }
    // Equality with the closing part included checks that nothing else stands in the record, such
    // as a second shell where one is expected.
    EXPECT_EQ(recordStartingWith(tabulated(*wf, *makeEvaluation()), open),
              open + c.title + close)
        << "nei = " << c.atom.nei;
  }
}

// The citation of the data-set family stands between the table number and
// the energies; other keys have none.
TEST_F(TabulatedPageTest, CitationByKey) {
  // Shared by keys 1 and 2; key 3 has a heading of its own.
  const std::string rhfTitle = R"(<p align="left"> ROOTHAAN-HARTREE-FOCK WAVE FUNCTIONS: </p>)";
  // The expected citation includes its leading empty record. For keys 50, 0 and 99 the list is
  // empty, so even that record must be absent and the energies follow the table number at once.
  const struct {
    std::int32_t key;
    Records citation;
  } cases[] = {
      {1,
       {"", rhfTitle,
        R"(<p align="left">  Authors of the 1974 tables // Atomic data and Nuclear data Tables v.14, 177-478 (1974) </p>)"}},
      {2,
       {"", rhfTitle,
        R"(<p align="left"> First author of the 1993 tables et all, // Atomic Data and Nuclear Data Tables 53,113-162(1993) </p>)",
        R"(<p align="left"> First author of the 1993 tables at all //Phys. Rev. A46, 3691-3696(1992) </p>)",
        R"(<p align="left" >  <A href="http://www.example.org/rhf-1993/">www.example.org/rhf-1993/  </a>  </p>)"}},
      {3,
       {"", R"(<p align="left"> RELATIVISTIC WAVE FUNCTIONS: </p>)",
        R"(<p align="left">Authors of the 1997 paper// Acta Cryst. A53, 749-762 (1997);</p>)",
        R"(Authors of the 2001 paper, // Acta Cryst.A57, 656-662 (2001) </p>)",
        R"(<p align="left" >  <A href="http://www.example.org/relativistic/">www.example.org/relativistic/  </a>  </p>)"}},
      {50, {}},
      {0, {}},
      {99, {}},
  };
  for (const auto& c : cases) {
    // With no orbitals there are no tables, so whatever stands between the table number and the
    // next block is the citation alone.
    auto wf = makeWaveFunction({2, 2, c.key, 1, 0}, {});
    const Records page = tabulated(*wf, *makeEvaluation());
    // A page of key 3 has no energies block. Searching for the energies line there would make
    // after() run to the end of the page, so the test heading bounds the citation instead.
    const char* next = c.key == 3 ? kTestsLine : kEnergiesLine;
    EXPECT_EQ(after(page, kTableLine, next), c.citation) << "key = " << c.key;
  }
}

// Two orbitals of one l side by side: the head spans both columns, the
// moments show eight decimals.
TEST_F(TabulatedPageTest, GroupOfTwoOrbitals) {
  // The helper gives the orbitals nl 10 and 20, both of l = 0, so they form one group. Each has
  // one term of exponent 1.25, with coefficients 0.50 and 0.51 and energies -1 and -2. Key 50 has
  // no citation, so the block after the table number starts with the tables.
  auto wf = test::sOrbitals({4, 4, 50, 1, 0}, 2);
  auto results = makeEvaluation();
  results->moments[0] = {.meanInvR2 = 6.0, .meanInvR = 1.7, .norm = 1.0, .meanR = 0.9,
                         .meanR2 = 1.2};
  results->moments[1] = {.meanInvR2 = 0.5, .meanInvR = 0.3, .norm = 0.99, .meanR = 4.5,
                         .meanR2 = 25.0};
  // The width is 180 + 2 * 100 = 380. Compared with a single column, the orbital cells read "1s -
  // electron" instead of "1s- electron" and the moments gain two decimals, while the orbital
  // energies keep six.
  const Records expected = {
      "",
      R"(<TABLE width=380 border=2 >)",
      R"(<TR>)",
      R"(<TD align=center width=40  rowspan=2>       j  </TD>)",
      R"(<TD align=center width=140 colspan=2 >  S <sub> nl <sub> j </sub> </sub>(&alpha;<sub> j </sub>,r)  </TD>)",
      R"(<TD align=center width=200 colspan=2>   C<sub> j </sub> </TD>)",
      R"(</TR><TR>)",
      R"(<TD align=center width=60>  nl <sub> j </sub> </TD>)",
      R"(<TD align=center width=80>  &alpha;<sub> j</sub> </TD>)",
      "",
      R"(<TD align=center width=100> 1s - electron </TD>)",
      R"(<TD align=center width=100> 2s - electron </TD>)",
      "",
      R"(</TR><TR>)",
      "",
      R"(<TD align=center width=40>    1    </TD>)",
      R"(<TD align=center width=60>   1s </TD>)",
      R"(<TD align=center width=80>       1.250000 </TD>)",
      R"(<TD align=center width=100>       .50000000  </TD>)",
      R"(<TD align=center width=100>       .51000000  </TD>)",
      "",
      "",
      R"(</TR><TR>)",
      "",
      "",
      R"(</TR></TABLE>)",
      "",
      "",
      "",
      R"(<TABLE width=380 border=2 >)",
      R"(<TR>)",
      R"(<TD align=center width=180>  ORB.ENERGY,a.u.  </TD>)",
      R"(<TD align=center width=100>       -1.000000    </TD>)",
      R"(<TD align=center width=100>       -2.000000    </TD>)",
      R"(</TR>)",
      "",
      R"(<TABLE width=380 border=2 >)",
      R"(<TR>)",
      R"(<TD align=center width=180>  NORM           </TD>)",
      R"(<TD align=center width=100>        1.00000000    </TD>)",
      R"(<TD align=center width=100>         .99000000    </TD>)",
      R"(</TR>)",
      R"(<TD align=center width=180>  &lt; R &gt;    </TD>)",
      R"(<TD align=center width=100>         .90000000    </TD>)",
      R"(<TD align=center width=100>        4.50000000    </TD>)",
      R"(</TR>)",
      R"(<TD align=center width=180>  &lt; R2 &gt;   </TD>)",
      R"(<TD align=center width=100>        1.20000000    </TD>)",
      R"(<TD align=center width=100>       25.00000000    </TD>)",
      R"(</TR>)",
      R"(<TD align=center width=180>  &lt; 1/R &gt;  </TD>)",
      R"(<TD align=center width=100>        1.70000000    </TD>)",
      R"(<TD align=center width=100>         .30000000    </TD>)",
      R"(</TR>)",
      R"(<TD align=center width=180>  &lt; 1/R**2 &gt; </TD>)",
      R"(<TD align=center width=100>        6.00000000    </TD>)",
      R"(<TD align=center width=100>         .50000000    </TD>)",
      "",
      R"(</TR></TABLE>)",
      "",
      "",
  };
  // The slice ends before the energies line, so the two empty records that close the moments table
  // belong to the expected block.
  EXPECT_EQ(after(tabulated(*wf, *results), kTableLine, kEnergiesLine), expected);
}

// The template families by group size: table width 180 + 100m, the
// coefficient head spanning m columns, m orbital cells and m coefficient
// cells, moments with six decimals for one column and eight for more.
TEST_F(TabulatedPageTest, TemplateFamiliesByGroupSize) {
  // For m = 12 the width is 180 + 1200 = 1380 and the coefficient head is 1200 wide. A single
  // column has no colspan in its head and is spaced differently, so it cannot be derived from the
  // general form.
  const struct {
    int m;
    std::string table;
    std::string coefficientHead;
    std::string firstMoment;
  } cases[] = {
      {1, "<TABLE width=280 border=2 >", "<TD align=center width=100 >   C<sub> j </sub> </TD>",
       "<TD align=center width=100>        1.000000    </TD>"},
      {5, "<TABLE width=680 border=2 >",
       "<TD align=center width=500 colspan=5>   C<sub> j </sub> </TD>",
       "<TD align=center width=100>        1.00000000    </TD>"},
      {6, "<TABLE width=780 border=2 >",
       "<TD align=center width=600 colspan=6>   C<sub> j </sub> </TD>",
       "<TD align=center width=100>        1.00000000    </TD>"},
      {12, "<TABLE width=1380 border=2 >",
       "<TD align=center width=1200 colspan=12>   C<sub> j </sub> </TD>",
       "<TD align=center width=100>        1.00000000    </TD>"},
  };
  for (const auto& c : cases) {
    auto wf = test::sOrbitals({2, 2, 50, 1, 0}, c.m);
    auto results = makeEvaluation();
    // The other moments stay 0, so the cell showing 1 appears exactly once per orbital and can be
    // counted below.
    for (int i = 0; i < c.m; ++i) results->moments[i].norm = 1.0;
    const Records block = after(tabulated(*wf, *results), kTableLine, kEnergiesLine);
    // A fatal check, because the fixed indices that follow would otherwise read past the end of a
    // short block.
    ASSERT_GT(block.size(), 10u) << "m = " << c.m;
    EXPECT_EQ(block[1], c.table) << "m = " << c.m;
    // Index 5 holds for every group size: an empty record, the table tag, the row start, the j
    // head and the function head come before it.
    EXPECT_EQ(block[5], c.coefficientHead) << "m = " << c.m;
    // The three tables of a group open with the same tag, so one count covers them all.
    EXPECT_EQ(countOf(block, c.table), 3) << "head, orbital energies and moments";
    EXPECT_EQ(countOf(block, c.firstMoment), c.m) << "m = " << c.m;
    // The orbital header: one cell per orbital, n counting up, then the row end.
    const std::size_t m = static_cast<std::size_t>(c.m);
    // The orbital cells start at index 10 and take m records, which moves everything after them by
    // m. The check covers the reads up to 11 + m.
    ASSERT_GT(block.size(), 9 + m + 3);
    EXPECT_EQ(block[9], "");
    for (std::size_t i = 0; i < m; ++i) {
      // The field for n is one character wide: 9 still prints as 9s, but 10, 11 and 12 in the
      // group of twelve all print as *s.
      const std::string label = (i + 1 < 10 ? std::to_string(i + 1) : "*") + "s";
      EXPECT_EQ(block[10 + i],
                c.m == 1 ? "<TD align=center width=100>  " + label + "- electron </TD>"
                         : "<TD align=center width=100> " + label + " - electron </TD>")
          << "m = " << c.m;
    }
    EXPECT_EQ(block[10 + m], "");
    EXPECT_EQ(block[11 + m], "</TR><TR>");
    // The one term row: j, label, exponent, then one coefficient per orbital.
    const std::size_t row = 12 + m;
    // The row index points at the empty record before the cells, so j is at row + 1, the label at
    // row + 2, the exponent at row + 3 and the coefficients from row + 4. The separator at row + 4
    // + m is the furthest read.
    ASSERT_GT(block.size(), row + 4 + m);
    EXPECT_EQ(block[row + 1], "<TD align=center width=40>    1    </TD>");
    EXPECT_EQ(block[row + 3], "<TD align=center width=80>       1.250000 </TD>");
    for (std::size_t i = 0; i < m; ++i) {
      // The 35 characters are the tag, seven blanks and the decimal point. The coefficients run
      // from 0.50 to 0.61, all below one, so no digit may stand before the point; their decimals
      // are left unchecked here.
      EXPECT_EQ(block[row + 4 + i].substr(0, 35), "<TD align=center width=100>       .")
          << "m = " << c.m << ", column " << i + 1;
    }
    EXPECT_EQ(block[row + 4 + m], "") << "the row separator follows";
    // The energies are -1, -2 and so on, so this value belongs to the first orbital alone.
    // Together with the next check it shows that twelve columns still share one energy table.
    EXPECT_EQ(countOf(block, "<TD align=center width=100>       -1.000000    </TD>"), 1);
    EXPECT_EQ(countOf(block, "<TD align=center width=180>  ORB.ENERGY,a.u.  </TD>"), 1);
  }
}

// The rows follow the group's first orbital: its term count, its term n and
// exponent, with the group's letter; later orbitals show 0 past their terms
// and lose the terms past the first orbital's count.
TEST_F(TabulatedPageTest, RowsFollowTheGroupsFirstOrbital) {
  // The 1s orbital forms its own group; 2p, 3p and 4p form the one under test. 2p has two terms,
  // so there are two rows: the third term of 3p is dropped and 4p, with one term, is filled up
  // with 0.
  auto wf = makeWaveFunction({10, 10, 50, 1, 0},
                             {{10, 2, -1.0, {{10, 1.0, 9.0}}},
                              {21, 2, -0.5, {{21, 0.6, 3.0}, {10, 0.4, 1.2}}},
                              {31, 2, -0.2, {{21, -0.1, 3.5}, {31, 0.3, 1.0}, {31, 0.8, 0.7}}},
                              {41, 2, -0.1, {{41, 1.0, 0.5}}}});
  // The second term of 2p has nl 10, yet its row is labelled 1p: n is from the term and the letter
  // from the group. The first row shows the exponent 3.0 of 2p for all three columns, although 3p
  // has 3.5 and 4p has 0.5 there.
  const Records expected = {
      R"(<TD align=center width=40>    1    </TD>)",
      R"(<TD align=center width=60>   2p </TD>)",
      R"(<TD align=center width=80>       3.000000 </TD>)",
      R"(<TD align=center width=100>       .60000000  </TD>)",
      R"(<TD align=center width=100>      -.10000000  </TD>)",
      R"(<TD align=center width=100>      1.00000000  </TD>)",
      "",
      "",
      R"(</TR><TR>)",
      "",
      "",
      R"(<TD align=center width=40>    2    </TD>)",
      R"(<TD align=center width=60>   1p </TD>)",
      R"(<TD align=center width=80>       1.200000 </TD>)",
      R"(<TD align=center width=100>       .40000000  </TD>)",
      R"(<TD align=center width=100>       .30000000  </TD>)",
      R"(<TD align=center width=100>       .00000000  </TD>)",
      "",
      "",
      R"(</TR><TR>)",
      "",
      "",
      R"(</TR></TABLE>)",
  };
  const Records page = tabulated(*wf, *makeEvaluation());
  // The s table has a row with j = 1 as well, so the search starts after the last orbital cell of
  // the p group. It stops before the next table, that of the orbital energies.
  const Records pGroup = after(page, "<TD align=center width=100> 4p - electron </TD>", "<TABLE");
  // Cuts off the empty records and the row break ahead of the first row; all records from there to
  // the end of the table are compared.
  EXPECT_EQ(between(pGroup, expected.front(), expected.back()), expected);
}

// Orbitals of l = 3 get no table but their test lines; key 3 has neither
// orbital energies nor the energies block.
TEST_F(TabulatedPageTest, RelativisticPageWithAnFShell) {
  // The last digit of nl is l, so 43 and 53 are the orbitals 4f and 5f. The 1s orbital is there to
  // show that an s table is still written on the same page.
  auto wf = makeWaveFunction({30, 30, 3, 1, 0}, {{10, 2, -1.0, {{10, 1.0, 9.0}}},
                                                 {43, 14, -0.5, {{43, 1.0, 2.0}}},
                                                 {53, 14, -0.2, {{53, 1.0, 1.0}}}});
  auto results = makeEvaluation();
  results->moments[0].norm = 1.0;
  results->moments[1].norm = 1.0;
  results->moments[2].norm = 0.999;
  // Indexed by the positions of 4f and 5f in the table list, lower one first. The value is printed
  // as it is, while a norm is printed as its distance from 1: 1.0 - 0.999 = .1000E-02.
  results->overlap[1][2] = 0.001;
  const Records page = tabulated(*wf, *results);
  EXPECT_EQ(countOf(page, "<TD align=center width=100>  1s- electron </TD>"), 1);
  // The absence of a 4f cell is checked by prefix, so the spacing after the label does not matter.
  EXPECT_EQ(recordStartingWith(page, "<TD align=center width=100>  4f"), "<missing>");
  EXPECT_EQ(recordStartingWith(page, "<TD align=center width=180>  ORB.ENERGY"), "<missing>");
  EXPECT_EQ(recordStartingWith(page, kEnergiesLine), "<missing>");
  // The moments table follows the expansion table's end directly.
  const Records sBlockEnd = {
      R"(</TR></TABLE>)", "", "", "", R"(<TABLE width=280 border=2 >)", R"(<TR>)",
      R"(<TD align=center width=180>  NORM           </TD>)",
  };
  // The first table end on the page is that of the s expansion table, as no other table is written
  // before it.
  const auto end = std::find(page.begin(), page.end(), sBlockEnd.front());
  // Without a match the distance is 0 and the test stops here, before the slice below could run
  // past the end of the page.
  ASSERT_GE(page.end() - end, static_cast<long>(sBlockEnd.size()));
  EXPECT_EQ(Records(end, end + static_cast<long>(sBlockEnd.size())), sBlockEnd);
  // The norms of all orbitals come first, then the overlaps. The f orbitals have one as they share
  // l; 1s has none with them.
  const Records tests = {
      kTestsLine,
      R"(<p align="left"> <h4> 1.0 - <1s 1s>   =   .0000E+00 </h4> </p>)",
      R"(<p align="left"> <h4> 1.0 - <4f 4f>   =   .0000E+00 </h4> </p>)",
      R"(<p align="left"> <h4> 1.0 - <5f 5f>   =   .1000E-02 </h4> </p>)",
      R"(<p align="left"> <h4> <4f 5f>   =   .1000E-02 </h4> </p>)",
      "",
  };
  // The test lines hold no empty record, so the first one after the heading ends the list, and
  // between() includes it. An unexpected further line would therefore make the comparison fail.
  EXPECT_EQ(between(page, kTestsLine, ""), tests);
}

}  // namespace
}  // namespace stotab
