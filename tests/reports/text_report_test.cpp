// The text report "stotab.out", written from hand-built wave functions and
// evaluations and compared record by record.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/memory_target.h"
#include "report_fixture.h"
#include "reports/reports.h"

namespace stotab {
namespace {

using test::Atom;
using test::makeEvaluation;
using test::makeWaveFunction;
using test::records;
using Records = std::vector<std::string>;

// Runs hand-built wave functions and evaluations through writeTextReport and compares the records
// it produces with literal text. Each test fills in the two structures, passes them to report(),
// which writes into a MemoryTarget and returns the bytes cut into records, and then checks the
// whole report or a slice of it. Blank records belong to the layout and are compared like the
// others. Several tests assert the number of records first, because they then index from a fixed
// record or count back from the end.
class TextReportTest : public ::testing::Test {
 protected:
  // The citations are the default CitationSettings, so the reference texts expected in
  // ReferenceBlockByKey have to change together with the shipped values.
  Records report(const WaveFunction& wf, const Evaluation& results) {
    MemoryTarget target("stotab.out");
    writeTextReport(wf, results, CitationSettings{}, target);
    return records(target.bytes());
  }
};

// Joins the parts in order. An empty part adds nothing, not even a blank record, so a case can
// leave out a block; a blank record has to be given as an empty string.
Records concat(std::initializer_list<Records> parts) {
  Records all;
  for (const Records& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(TextReportTest, WorkedExampleRecords1To19) {
  // The first list is Ne, Z, key, Nspin and Ltot. An orbital is nl, occupation, energy and its
  // terms of nl, coefficient and exponent, where nl is 10 n + l: 10 is 1s, 21 would be 2p. The
  // configuration record runs from the last orbital to the first, so 2s stands before 1s.
  auto wf = makeWaveFunction({3, 3, 4, 2, 0},
                             {{10, 2, -2.5, {{10, 0.9, 2.7}, {20, 0.1, 4.5}}}, {20, 1, 0.0, {}}});
  auto results = makeEvaluation();
  // moments[i] belongs to orbital i. The 2s moments are left unset because the nineteen records
  // compared end with the 1s block.
  results->moments[0] = {.meanInvR2 = 14.5, .meanInvR = 2.6, .norm = 1.0, .meanR = 0.57,
                         .meanR2 = 0.45};
  const Records expected = {
      "     Ne= 3  Z= 3   Nspin= 2  Ltot= 0  mxtabs= 2   key=    4",
      "",
      "",
      "     Configuration :  2s  1   1s  2",
      "",
      "",
      "                        1s-electron",
      "              C_j           a_j",
      "   1s      .90000000     2.700000",
      "   2s      .10000000     4.500000",
      "",
      "ORB.ENERGY,a.u.         -2.500000",
      "",
      " NORM                    1.000000",
      " <R>                      .570000",
      " <R2>                     .450000",
      " <1/R>                   2.600000",
      "<1/R**2>                14.500000",
      "",
  };
  const Records written = report(*wf, *results);
  ASSERT_GE(written.size(), expected.size());
  EXPECT_EQ(Records(written.begin(), written.begin() + 19), expected);
}

// An orbital without terms has no term records; the energies block and the
// tests close the report, nothing after them.
TEST_F(TextReportTest, OrbitalWithoutTermsEnergiesAndTestsEndTheReport) {
  auto wf = makeWaveFunction({1, 1, 50, 2, 0}, {{20, 1, -0.125, {}}});
  // The norm stays zero, so the test line shows 1.0 - 0 = 1 as .1000E+01, with a mantissa below
  // one and no leading zero.
  auto results = makeEvaluation();
  results->energy = {-0.5, 0.5, -1.0, -2.0, 0.0};
  const Records expected = {
      "     Ne= 1  Z= 1   Nspin= 2  Ltot= 0  mxtabs= 1   key=   50",
      "",
      "",
      "     Configuration :  2s  1",
      "",
      "",
      "                        2s-electron",
      "              C_j           a_j",
      "",
      "ORB.ENERGY,a.u.          -.125000",
      "",
      " NORM                     .000000",
      " <R>                      .000000",
      " <R2>                     .000000",
      " <1/R>                    .000000",
      "<1/R**2>                  .000000",
      "",
      "",
      "            Total   Energy=      -.50000000 a.u.",
      "           Kinetic  Energy=       .50000000 a.u.",
      "          Potential Energy=     -1.00000000 a.u.",
      "            Virial Ratio  =     -2.00000000",
      "",
      "",
      "",
      "                       ***** TESTING: *****",
      "                    1.0 - <2s 2s>   =   .1000E+01",
      "",
  };
  EXPECT_EQ(report(*wf, *results), expected);
}

// Keys 1, 2 and 3 select a reference block each, 100 and 12345 the database's, and 99, 50, 0 and
// -7 none. Without orbitals the report is just heading, reference, energies and tests, so a
// misplaced blank record shows at once.
TEST_F(TextReportTest, ReferenceBlockByKey) {
  const Records rhf1974 = {
      "",
      "ROOTHAAN-HARTREE-FOCK WAVE FUNCTIONS",
      "  Authors of the 1974 tables // Atomic data and Nuclear data Tables v.14, 177-478 (1974)",
      "",
  };
  const Records rhf1993 = {
      "",
      "ROOTHAAN-HARTREE-FOCK WAVE FUNCTIONS",
      " First author of the 1993 tables et all, //Atomic Data and Nuclear Data Tables "
      "53,113-162(1993)",
      " First author of the 1993 tables at all //Phys. Rev. A46,3691-3696(1992)",
      " www.example.org/rhf-1993/",
      "",
  };
  const Records relativistic = {
      "",
      "RELATIVISTIC WAVE FUNCTIONS",
      "Authors of the 1997 paper, // Acta Cryst. A53, 749-762 (1997);",
      "Authors of the 2001 paper, // Acta Cryst.A57, 656-662 (2001)",
      "  http://www.example.org/relativistic/",
      "",
  };
  const Records database = {
      "",
      " Author of the database // Velkaro",
      " http://www.example.org/database/ ",
      "",
  };
  // The block has a blank record at each end. With the two that open the tests block this makes
  // three in a row before the TESTING heading.
  const Records energies = {
      "",
      "            Total   Energy=       .00000000 a.u.",
      "           Kinetic  Energy=       .00000000 a.u.",
      "          Potential Energy=       .00000000 a.u.",
      "            Virial Ratio  =       .00000000",
      "",
  };
  const Records tests = {"", "", "                       ***** TESTING: *****", ""};
  // The key is right-aligned in five columns: 12345 fills them, -7 gets three spaces in front.
  const struct {
    std::int32_t key;
    const char* header;
    Records reference;
  } cases[] = {
      {1, "key=    1", rhf1974},       {2, "key=    2", rhf1993},
      {3, "key=    3", relativistic},  {100, "key=  100", database},
      {12345, "key=12345", database}, {50, "key=   50", {}},
      {99, "key=   99", {}},           {0, "key=    0", {}},
      {-7, "key=   -7", {}},
  };
  for (const auto& c : cases) {
    auto wf = makeWaveFunction({2, 2, c.key, 0, 0}, {});
    const Records expected = concat({
        {std::string("     Ne= 2  Z= 2   Nspin= 0  Ltot= 0  mxtabs= 0   ") + c.header, "", "",
         "     Configuration :  "},
        c.reference,
        c.key == 3 ? Records{} : energies,
        tests,
    });
    EXPECT_EQ(report(*wf, *makeEvaluation()), expected) << "key = " << c.key;
  }
}

// Key 3 has no orbital energies and no energies block.
TEST_F(TextReportTest, RelativisticKeyOmitsTheEnergies) {
  // The orbital energy and the energies below are not zero, so the key alone must suppress them.
  // The blank record that would follow the orbital energy goes with it, leaving one between the
  // term and NORM.
  auto wf = makeWaveFunction({2, 2, 3, 1, 0}, {{10, 2, -0.9, {{10, 1.0, 1.6875}}}});
  auto results = makeEvaluation();
  results->moments[0].norm = 1.0;
  results->energy = {-2.8, 2.8, -5.6, -2.0, 1.0};
  const Records written = report(*wf, *results);
  const Records expected = {
      "                        1s-electron",
      "              C_j           a_j",
      "   1s     1.00000000     1.687500",
      "",
      " NORM                    1.000000",
      " <R>                      .000000",
      " <R2>                     .000000",
      " <1/R>                    .000000",
      "<1/R**2>                  .000000",
      "",
      "",
      "",
      "                       ***** TESTING: *****",
      "                    1.0 - <1s 1s>   =   .0000E+00",
      "",
  };
  // Four heading records, six of the relativistic reference and two blank ones precede the
  // orbital, which is why the comparison starts at index 12.
  ASSERT_EQ(written.size(), 4 + 6 + 2 + expected.size());
  EXPECT_EQ(Records(written.begin() + 12, written.end()), expected);
}

// Past eight orbitals the configuration goes on in a record of its own, from
// the first column; every orbital keeps the letter of its own l.
TEST_F(TextReportTest, ConfigurationContinuesPastEightOrbitals) {
  // The nl values are in storage order and are written in reverse. Nine orbitals put 4d to 2s in
  // the first record and 1s alone in the second; eleven leave three for the second. The last case
  // covers the letters for l = 5 and 6: 65 is 6h, 76 is 7i.
  const struct {
    std::vector<std::int32_t> nl;
    Records configuration;
  } cases[] = {
      {{10, 20, 21, 30, 31, 32, 40, 41, 42},
       {"     Configuration :  4d  2   4p  2   4s  2   3d  2   3p  2   3s  2   2p  2   2s  2",
        "1s  2"}},
      {{10, 20, 21, 30, 31, 32, 40, 41, 42, 43, 50},
       {"     Configuration :  5s  2   4f  2   4d  2   4p  2   4s  2   3d  2   3p  2   3s  2",
        "2p  2   2s  2   1s  2"}},
      {{65, 76, 80}, {"     Configuration :  8s  2   7i  2   6h  2"}},
  };
  for (const auto& c : cases) {
    auto wf = makeWaveFunction({2, 2, 50, 1, 0}, {});
    for (std::int32_t nl : c.nl) {
      // mxtabs is the index of the next free table and also the count of tables in use, so it has
      // to grow with each one filled.
      wf->tables[static_cast<std::size_t>(wf->mxtabs++)] = {.nl = nl, .occupation = 2};
    }
    const Records written = report(*wf, *makeEvaluation());
    const Records configuration(written.begin() + 3,
                                written.begin() + 3 + static_cast<long>(c.configuration.size()));
    EXPECT_EQ(configuration, c.configuration);
    // A blank record here shows that no further continuation record was written, which the slice
    // above would not notice.
    EXPECT_EQ(written[3 + c.configuration.size()], "") << "orbital headings follow";
  }
}

// Normalisation lines for every orbital, then overlap lines for every pair of
// equal l in the order (1,2), (1,3), (2,3), (1,4), ..., the lower index first.
TEST_F(TextReportTest, TestLinesInPairOrder) {
  // Tables 0 to 5 are 1s, 2p, 2s, 3p, 3s and 4f. The pairs of equal l are (0,2), (1,3), (0,4) and
  // (2,4), with the upper index as the outer loop; with the lower index outside, 1s 3s would come
  // before 2p 3p. 4f has no partner and gets only its normalisation line.
  auto wf = makeWaveFunction({2, 2, 50, 1, 0}, {{10, 2, 0.0, {}}, {21, 2, 0.0, {}},
                                                {20, 2, 0.0, {}}, {31, 2, 0.0, {}},
                                                {30, 2, 0.0, {}}, {43, 2, 0.0, {}}});
  auto results = makeEvaluation();
  const double norms[] = {1.0 - 1e-10, 1.0, 1.0000000002, 0.5, 1.0, 1.0};
  for (int i = 0; i < 6; ++i) results->moments[i].norm = norms[i];
  results->overlap[0][2] = -3.2e-7;  // <1s 2s>
  // This is .1000 times ten to the power -100. A three-digit exponent takes the place of the
  // letter E, giving .1000-100.
  results->overlap[1][3] = 1.0e-101;  // <2p 3p>
  results->overlap[0][4] = 0.0;      // <1s 3s>
  results->overlap[2][4] = 0.000123;  // <2s 3s>
  // If it were written, this value would come ahead of the 1s 2s line and shift the records
  // compared at the end.
  results->overlap[0][1] = 99.0;     // 1s and 2p: never written
  const Records expected = {
      "                       ***** TESTING: *****",
      "                    1.0 - <1s 1s>   =   .1000E-09",
      "                    1.0 - <2p 2p>   =   .0000E+00",
      "                    1.0 - <2s 2s>   =  -.2000E-09",
      "                    1.0 - <3p 3p>   =   .5000E+00",
      "                    1.0 - <3s 3s>   =   .0000E+00",
      "                    1.0 - <4f 4f>   =   .0000E+00",
      "",
      "                    <1s  2s>        =  -.3200E-06",
      "                    <2p  3p>        =   .1000-100",
      "                    <1s  3s>        =   .0000E+00",
      "                    <2s  3s>        =   .1230E-03",
  };
  const Records written = report(*wf, *results);
  ASSERT_GE(written.size(), expected.size());
  EXPECT_EQ(Records(written.end() - static_cast<long>(expected.size()), written.end()), expected);
}

// A run that loaded nothing: the quotient of the virial ratio is 0/0.
TEST_F(TextReportTest, NoOrbitalsPrintTheVirialRatioAsNotANumber) {
  auto wf = makeWaveFunction({26, 26, 1, 0, 0}, {});
  auto results = makeEvaluation();
  // volatile keeps the compiler from working out the quotient in advance, so the division happens
  // at run time and yields a NaN.
  volatile double zero = 0.0;
  results->energy.virialRatio = zero / zero;
  const Records written = report(*wf, *results);
  // Heading, 1974 reference, energies and tests. The virial ratio is the fifth record of the
  // energies block, so its index is 4 + 4 + 4 = 12.
  ASSERT_EQ(written.size(), 4 + 4 + 6 + 4);
  EXPECT_EQ(written[3], "     Configuration :  ");
  EXPECT_EQ(written[12], "            Virial Ratio  =1#IND...........");
}

}  // namespace
}  // namespace stotab
