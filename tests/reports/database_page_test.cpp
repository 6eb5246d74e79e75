// The database layout of "stotab.htm" (keys of 100 and above), written from
// hand-built wave functions and evaluations.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "page_fixture.h"

namespace stotab {
namespace {

using test::Atom;
using test::kPageHead;
using test::makeEvaluation;
using test::makeWaveFunction;
using test::recordStartingWith;
using test::Records;

using DatabasePageTest = test::PageTest;

// Joins record lists in the order given, copying them because the elements of an initializer list
// are const. The whole-page tests use it to put the common page head before their own records, so
// a single comparison covers the page from its first record to its last. An empty part adds
// nothing.
Records concat(std::initializer_list<Records> parts) {
  Records all;
  for (const Records& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One orbital whose second term has an l of its own: every part of the page
// once, in order.
TEST_F(DatabasePageTest, OneOrbitalPageByteForByte) {
  // The leading numbers come back in the page as electron count, nuclear charge, table key, the
  // superscript before the term letter, and the term itself: 2 electrons on charge 2 give He with
  // 0, and 101 gives "Table  101.". In a term the coefficient stands before the exponent, while
  // the page prints them the other way round: 1.417000 first, then .76800000.
  auto wf = makeWaveFunction({2, 2, 101, 1, 0},
                             {{10, 2, -0.918, {{10, 0.768, 1.417}, {21, 0.223, 2.377}}}});
  auto results = makeEvaluation();
  // Each moment has a value of its own, so two rows exchanged on the page would fail the test. The
  // page order is norm, R, R2, 1/R, 1/R**2, which differs from the order here; designated
  // initializers have to follow the declaration order of the fields.
  results->moments[0] = {.meanInvR2 = 6.0, .meanInvR = 1.7, .norm = 1.0, .meanR = 0.9,
                         .meanR2 = 1.2};
  // The first four values are consistent with each other: total -2.86 = 2.86 - 5.72, and virial
  // ratio -5.72 / 2.86 = -2. The page must print them in this order.
  results->energy = {-2.86, 2.86, -5.72, -2.0, 0.0};
  const Records expected = concat({kPageHead, {
      "",
      "",
      R"(<p align="center" > <A href="../hf_excit.htm">                        <h3> RETURN  </h3> </a> </p>)",
      "",
      "",
      R"( <p> <font size="7" color="green"><strong>(1s <sup>   2 </sup> ))",
      R"( <sup> 1  </sup> S &nbsp; &nbsp; &nbsp;)",
      R"( &nbsp;  &nbsp; &nbsp; He <sup>  0  </sup></strong></font></p>)",
      R"(<font size="5">)",
      R"(<p> F( <b> r </b> )  =  &Sigma; <sub> j </sub>  &nbsp;  C <sub> j </sub>  &nbsp;)",
      R"(S <sub> nl </sub> ( &alpha; <sub> j </sub>,r)   Y<sub>  l,m</sub> ( <b> r </b>  )  </p>)",
      R"(<p align="left"> <b> Table  101. </b> </p>)",
      "",
      R"(<p align="left">Author of the database // Velkaro;</p>)",
      R"(<p align="left" >  <A href="http://www.example.org/database/index.html">http://www.example.org/database/  </a>  </p>)",
      "",
      R"(<TABLE width=280 border=2 >)",
      R"(<TR>)",
      R"(<TD align=center width=40  rowspan=2>       j  </TD>)",
      R"(<TD align=center width=140 colspan=2 >  S <sub> nl <sub> j </sub> </sub>(&alpha;<sub> j </sub>,r)  </TD>)",
      R"(<TD align=center width=100 >   C<sub> j </sub> </TD>)",
      R"(</TR><TR>)",
      R"(<TD align=center width=60>  nl <sub> j </sub> </TD>)",
      R"(<TD align=center width=80>  &alpha;<sub> j</sub> </TD>)",
      R"(<TD align=center width=100>  1s- electron </TD>)",
      R"(</TR><TR>)",
      R"(<TD align=center width=40>    1    </TD>)",
      R"(<TD align=center width=60>   1s </TD>)",
      R"(<TD align=center width=80>       1.417000 </TD>)",
      R"(<TD align=center width=100>       .76800000  </TD>)",
      R"(</TR><TR>)",
      R"(<TD align=center width=40>    2    </TD>)",
      R"(<TD align=center width=60>   2p </TD>)",
      R"(<TD align=center width=80>       2.377000 </TD>)",
      R"(<TD align=center width=100>       .22300000  </TD>)",
      R"(</TR><TR>)",
      R"(</TR></TABLE>)",
      "",
      "",
      "",
      R"(<TABLE width=280 border=2 >)",
      R"(<TR>)",
      R"(<TD align=center width=180>  ORB.ENERGY,a.u.  </TD>)",
      R"(<TD align=center width=100>        -.918000    </TD>)",
      R"(</TR>)",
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
      R"(</TR></TABLE>)",
      R"( <br><br> )",
      "",
      R"(<p align="left">  Total    Energy=         -2.86000000   a.u.  </p>)",
      R"(<p align="left">  Kinetic  Energy=          2.86000000   a.u.  </p>)",
      R"(<p align="left"> Potential Energy=         -5.72000000   a.u.  </p>)",
      R"(<p align="left">   Virial Ratio  =         -2.00000000    </p>)",
      "",
      R"(<p align="left"> <h3> ***** TESTING ***** </h3> </p>)",
      R"(<p align="left"> <h4> 1.0 - <1s 1s>   =   .0000E+00 </h4> </p>)",
      "",
      R"( </font>)",
      R"(<p align="center" > <A href="../hf_excit.htm">  <h3> RETURN </h3> </a> </p>)",
      R"(</BODY></HTML>)",
      "",
  }});
  // Compares every record, the empty ones and the blanks inside the markup included, so a change
  // of spacing or a dropped blank line fails here too.
  EXPECT_EQ(database(*wf, *results), expected);
}

// Without orbitals: no configuration, no tables, no test lines; the energies
// are written all the same, the virial ratio of 0/0 as its not-a-number class.
TEST_F(DatabasePageTest, NoOrbitalsLoaded) {
  // Three electrons on charge 4 leave a charge of one, which the page writes as a bare "+" after
  // Be.
  auto wf = makeWaveFunction({3, 4, 100, 0, 0}, {});
  auto results = makeEvaluation();
  // The volatile operand keeps the compiler from working out 0/0 itself. The division runs on the
  // processor, so the value has the bits a real 0/0 produces; a folded constant could differ in
  // its sign and so in how it is printed.
  volatile double zero = 0.0;
  results->energy.virialRatio = zero / zero;
  // The record that opens the title paragraph goes away together with the configuration, and the
  // energies follow the link record with no blank record between. Zeros print without a digit
  // before the point, and the not-a-number text is filled with dots in place of digits.
  const Records expected = concat({kPageHead, {
      "",
      "",
      R"(<p align="center" > <A href="../hf_excit.htm">                        <h3> RETURN  </h3> </a> </p>)",
      "",
      R"( <sup> 0  </sup> S &nbsp; &nbsp; &nbsp;)",
      R"( &nbsp;  &nbsp; &nbsp; Be <sup> + </sup></strong></font></p>)",
      R"(<font size="5">)",
      R"(<p> F( <b> r </b> )  =  &Sigma; <sub> j </sub>  &nbsp;  C <sub> j </sub>  &nbsp;)",
      R"(S <sub> nl </sub> ( &alpha; <sub> j </sub>,r)   Y<sub>  l,m</sub> ( <b> r </b>  )  </p>)",
      R"(<p align="left"> <b> Table  100. </b> </p>)",
      "",
      R"(<p align="left">Author of the database // Velkaro;</p>)",
      R"(<p align="left" >  <A href="http://www.example.org/database/index.html">http://www.example.org/database/  </a>  </p>)",
      R"(<p align="left">  Total    Energy=           .00000000   a.u.  </p>)",
      R"(<p align="left">  Kinetic  Energy=           .00000000   a.u.  </p>)",
      R"(<p align="left"> Potential Energy=           .00000000   a.u.  </p>)",
      R"(<p align="left">   Virial Ratio  =    1#IND...........    </p>)",
      "",
      R"(<p align="left"> <h3> ***** TESTING ***** </h3> </p>)",
      "",
      R"( </font>)",
      R"(<p align="center" > <A href="../hf_excit.htm">  <h3> RETURN </h3> </a> </p>)",
      R"(</BODY></HTML>)",
      "",
  }});
  EXPECT_EQ(database(*wf, *results), expected);
}

// The configuration of the loaded orbitals, the last one first, with their
// occupations; more than eight go on in the same record.
TEST_F(DatabasePageTest, ConfigurationOfTheLoadedOrbitals) {
  // The fixed start of the title record. A case adds its configuration and the closing bracket,
  // and the result must equal one whole record of the page.
  const std::string open = R"( <p> <font size="7" color="green"><strong>()";
  // The lists are in loading order, so {10, 20} must come out as 2s before 1s. The cases with
  // eight and nine orbitals stand on either side of the point where a longer list could be broken
  // into a second record.
  const struct {
    std::vector<std::int32_t> nl;
    std::string configuration;
  } cases[] = {
      {{10, 20}, "2s <sup>   1 </sup> 1s <sup>   2 </sup> "},
      {{10, 20, 21, 30},
       "3s <sup>   1 </sup> 2p <sup>   6 </sup> 2s <sup>   2 </sup> 1s <sup>   2 </sup> "},
      {{10, 20, 21, 30, 31, 32, 40, 41},
       "4p <sup>   1 </sup> 4s <sup>   2 </sup> 3d <sup>  10 </sup> 3p <sup>   6 </sup> "
       "3s <sup>   2 </sup> 2p <sup>   6 </sup> 2s <sup>   2 </sup> 1s <sup>   2 </sup> "},
      {{10, 20, 21, 30, 31, 32, 40, 41, 43},
       "4f <sup>   1 </sup> 4p <sup>   6 </sup> 4s <sup>   2 </sup> 3d <sup>  10 </sup> "
       "3p <sup>   6 </sup> 3s <sup>   2 </sup> 2p <sup>   6 </sup> 2s <sup>   2 </sup> "
       "1s <sup>   2 </sup> "},
      {{10, 20, 21, 30, 31, 32, 40, 41, 42, 43, 50},
       "5s <sup>   1 </sup> 4f <sup>  14 </sup> 4d <sup>  10 </sup> 4p <sup>   6 </sup> "
       "4s <sup>   2 </sup> 3d <sup>  10 </sup> 3p <sup>   6 </sup> 3s <sup>   2 </sup> "
       "2p <sup>   6 </sup> 2s <sup>   2 </sup> 1s <sup>   2 </sup> "},
  };
  for (const auto& c : cases) {
    // Starts with no orbitals; the loop then fills the tables directly. mxtabs is both the next
    // free index and the number of orbitals loaded, so it has to advance with each entry.
    auto wf = makeWaveFunction({2, 2, 100, 1, 0}, {});
    for (std::int32_t nl : c.nl) {
      const std::int32_t l = nl % 10;
      // A full shell holds 4l + 2 electrons: 2 for s, 6 for p, 10 for d, 14 for f. Code 43 has l =
      // 3 and so gets 14. Fields not named here take their defaults.
      wf->tables[static_cast<std::size_t>(wf->mxtabs++)] = {.nl = nl, .occupation = 4 * l + 2};
    }
    // Leaves the last loaded orbital with one electron, so the first entry of the title shows an
    // occupation that cannot be derived from l. The index needs at least one orbital, which each
    // case has.
    wf->tables[static_cast<std::size_t>(wf->mxtabs - 1)].occupation = 1;
    const Records page = database(*wf, *makeEvaluation());
    const auto title = std::find(page.begin(), page.end(), open + c.configuration + ")");
    // Must stop the test: the next two checks read the neighbours of the record found, and those
    // do not exist if the search ended at the end of the page.
    ASSERT_NE(title, page.end()) << c.nl.size() << " orbitals";
    EXPECT_EQ(*(title - 1), "") << "an empty record opens the configuration";
    EXPECT_EQ(*(title + 1), R"( <sup> 1  </sup> S &nbsp; &nbsp; &nbsp;)") << "the term follows";
  }
}

// Orbitals of one l still get a table each, every one with its energy.
TEST_F(DatabasePageTest, EveryOrbitalHasItsOwnTable) {
  // Three orbitals with l = 0: 1s, 2s and 3s. Sharing one l must not make them share a table.
  auto wf = test::sOrbitals({4, 4, 100, 1, 0}, 3);
  const Records page = database(*wf, *makeEvaluation());
  const auto count = [&](const std::string& record) {
    return std::count(page.begin(), page.end(), record);
  };
  // Each orbital opens three tables with this same record: one for its terms, one for its energy
  // and one for its norm and mean values. Three orbitals therefore give nine.
  EXPECT_EQ(count("<TABLE width=280 border=2 >"), 3 * 3);
  EXPECT_EQ(count("<TD align=center width=180>  ORB.ENERGY,a.u.  </TD>"), 3);
  EXPECT_EQ(count("<TD align=center width=100>  3s- electron </TD>"), 1);
  // Different orbitals show their overlap itself, whereas an orbital with itself is written as
  // "1.0 - <1s 1s>", the distance from one.
  EXPECT_EQ(count(R"(<p align="left"> <h4> <1s 3s>   =   .0000E+00 </h4> </p>)"), 1);
  // The number is right-justified in 16 characters. "-.918000" has 8 and takes 8 blanks, but
  // "-3.000000" has 9 and takes only 7. The first check makes sure that no record has one blank
  // too many, the second finds the record with the right padding.
  EXPECT_EQ(recordStartingWith(page, "<TD align=center width=100>        -3.000000"),
            "<missing>");
  EXPECT_EQ(recordStartingWith(page, "<TD align=center width=100>       -3.000000"),
            "<TD align=center width=100>       -3.000000    </TD>");
}

}  // namespace
}  // namespace stotab
