// Every kind of finding, each shown by a small library with the exact line it
// names: a title line and a separator line, then the entries from line 3.

#include <string>

#include <gtest/gtest.h>

#include "check_lines.h"
#include "model/wave_function.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

const std::string kHead = "t\n\n";
// Hydrogen: one normalised 1s term with the exact exponent; nothing to find.
const std::string kHydrogen = "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1\n\n";

// `orbitals` orbitals of `terms` terms each, one electron per orbital.
std::string entryOfSize(int orbitals, int terms) {
  // nei is the number of orbitals because each holds one electron; the occupations then add up to
  // nei, and the mismatch tested in ErrorsOfLoadingAndEvaluation does not arise here.
  std::string text = std::to_string(orbitals) + " 2 0 1.0 1\n";
  for (int t = 1; t <= orbitals; ++t) {
    text += "# 1 10 -0.5\n";
    for (int j = 1; j <= terms; ++j) text += " 10 1 1\n";
  }
  // The blank line closes the entry; without it the end of the file would be reported as well.
  return text + "\n";
}

// One row of a test. The options come last and have a default, so a row that needs the standard
// tolerances leaves them out.
struct Case {
  const char* what;
  std::string library;
  // The complete output of the check, one line for each finding, in ascending order of line number
  // in these rows. An empty string means that nothing may be found.
  std::string findings;
  CheckOptions options = {};
};

// Takes a pointer pair so that arrays of different lengths share one loop. EXPECT_EQ rather than
// ASSERT_EQ lets the rows after a failed one still run, and the row's description is printed with
// the failure.
void expectFindings(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(checkLines(c->library, c->options), c->findings) << c->what;
  }
}

// Lenient numeric tolerances, for fixtures whose point is elsewhere.
constexpr CheckOptions kAnyNumbers{10.0, 100.0};
// The first value bounds the norms and overlaps, the second the virial ratio. Here the first stays
// at 1e-05, the tolerance the default messages print, so an overlap is still found while a virial
// ratio far from -2 is not.
constexpr CheckOptions kAnyVirial{1e-5, 100.0};

TEST(CheckFindings, ErrorsOfReading) {
  const Case cases[] = {
      {"a clean entry", kHead + kHydrogen, ""},
      {"an unreadable value, with its column", kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1.0.0 1\n\n",
       "t.src:5: error: H (nei 1, zz 1.0, key 1): column 5: value is not a real number: 1.0.0\n"},
      {"every unreadable line of an entry; the next entry is read",
       kHead + "1 2 0 1.0 1\n# 1 10 -0.5x\n 10 1 1\n 1O 1 1\n\n" +
           "1 2 0 1.0 2\n# 1 10 -0.5\n 10 1 1.05\n\n",
       "t.src:4: error: H (nei 1, zz 1.0, key 1): column 8: value is not a real number: -0.5x\n"
       "t.src:6: error: H (nei 1, zz 1.0, key 1): column 2: value is not an integer: 1O\n"
       "t.src:8: warning: H (nei 1, zz 1.0, key 2): virial ratio V/T is -1.90476190, off by "
       "9.5e-02 from -2 (tolerance 1e-05)\n"},
      {"an unreadable header ends the file's scan",
       kHead + kHydrogen + "x 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1\n\n" + kHydrogen,
       "t.src:7: error: entry at line 7: column 1: entry header: value is not an integer: x; the "
       "rest of the file is not read (the run's search ends here too)\n"},
      {"no closing blank line", kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1\n",
       "t.src:5: error: H (nei 1, zz 1.0, key 1): end of file before the blank line that ends "
       "the entry\n"},
      {"an unreadable value and no closing blank line",
       kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1 ,\n 10 1\n",
       "t.src:6: error: H (nei 1, zz 1.0, key 1): the line holds fewer than three values\n"
       "t.src:6: error: H (nei 1, zz 1.0, key 1): end of file before the blank line that ends "
       "the entry\n"},
      {"21 orbitals", kHead + entryOfSize(kMaxTables + 1, 1),
       "t.src:44: error: H-20 (nei 21, zz 1.0, key 1): library entry has more than 20 "
       "orbitals\n"},
      {"51 terms in one orbital", kHead + entryOfSize(1, kMaxTerms + 1),
       "t.src:55: error: H (nei 1, zz 1.0, key 1): library entry has more than 50 terms in one "
       "orbital\n"},
      {"a term line before the first orbital line",
       kHead + "1 2 0 1.0 1\n 10 1 1\n# 1 10 -0.5\n 10 1 1\n\n",
       "t.src:4: error: H (nei 1, zz 1.0, key 1): term line before the first orbital line\n"},
      {"an empty file", "", "t.src:1: error: the file is empty: no title line\n"},
      {"no entries", "title\nc nothing here\n",
       "t.src:1: warning: the library holds no entry: every selection finds no data\n"},
  };
  // The row count comes from the array itself, so a row can be added without touching this call.
  expectFindings(std::begin(cases), std::end(cases));
}

TEST(CheckFindings, ErrorsOfLoadingAndEvaluation) {
  const Case cases[] = {
      {"occupations that do not add up to nei", kHead + "2 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1\n\n",
       "t.src:3: error: H- (nei 2, zz 1.0, key 1): the occupations add up to 1, not to nei 2\n"},
      {"a term with n = 0", kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 0 1 1\n\n",
       "t.src:5: error: H (nei 1, zz 1.0, key 1): term of 1s with nl 0 has n = 0: the "
       "evaluation reports factorials of negative arguments for n < 1\n"},
      {"zero raised to a negative power stops the evaluation",
       kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n -10 1 0\n\n",
       "t.src:3: error: H (nei 1, zz 1.0, key 1): the evaluation stops: zero raised to the "
       "negative power -1\n"
       "t.src:5: error: H (nei 1, zz 1.0, key 1): term of 1s with nl -10 has n = -1: the "
       "evaluation reports factorials of negative arguments for n < 1\n"
       "t.src:5: warning: H (nei 1, zz 1.0, key 1): exponent 0.0 of a term of 1s is not "
       "positive\n"},
      {"a 1s term in a 3d shell makes the d-d integrals take factorials of negative arguments",
       kHead + "2 3 3 1.0 1\n# 2 32 -0.5\n 10 1 1\n\n",
       "t.src:3: error: H- (nei 2, zz 1.0, key 1): the evaluation reports factorials of "
       "negative arguments (fn(-1) first)\n"},
  };
  expectFindings(std::begin(cases), std::end(cases));
}

// Entries that load and evaluate but whose functions look wrong. The fixtures are chosen so that
// the other rules stay quiet, or have their tolerances widened where they cannot.
TEST(CheckFindings, DoubtfulFunctions) {
  // The numbers follow by hand. A coefficient of 1.001 on a normalised term gives the norm 1.001^2
  // = 1.002001. Helium's exponent 1.6875 makes V/T exactly -2, so only the cusp ratio 1.6875 / 2 =
  // 0.8438 is reported. The lone n = 2 term has V/T = -3 / 1.5 = -2 and leaves only the missing
  // cusp. The repeated terms have coefficients 0.5 + 0.5 = 1, which keeps the norm right, and show
  // that 1 and 1.0 compare as equal exponents.
  const Case cases[] = {
      {"a norm off by 2e-3", kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1.001 1\n\n",
       "t.src:4: warning: H (nei 1, zz 1.0, key 1): norm of 1s is 1.00200100, off by 2.0e-03 "
       "(tolerance 1e-05)\n"},
      {"the same norm within a wider tolerance",
       kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1.001 1\n\n", "", CheckOptions{0.01, 1e-5}},
      {"two p orbitals that overlap",
       kHead + "12 1 0 12.0 1\n# 6 21 -1\n 21 1 1\n# 6 31 -0.5\n 31 1 1\n\n",
       "t.src:6: warning: Mg (nei 12, zz 12.0, key 1): overlap of 3p with 2p (line 4) is "
       "9.1e-01 (tolerance 1e-05)\n"
       "t.src:6: warning: Mg (nei 12, zz 12.0, key 1): 3p has 0 radial nodes, not n - l - 1 = 1 "
       "(coefficients of another orbital, or a sign slipped)\n",
       kAnyVirial},
      {"a virial ratio off -2", kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 1.05\n\n",
       "t.src:3: warning: H (nei 1, zz 1.0, key 1): virial ratio V/T is -1.90476190, off by "
       "9.5e-02 from -2 (tolerance 1e-05)\n"},
      {"a cusp ratio of 0.84", kHead + "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1 1.6875\n\n",
       "t.src:4: warning: He (nei 2, zz 2.0, key 1): cusp ratio -R'(0)/(Z R(0)) of 1s is "
       "0.8438, off by 0.16 (tolerance 0.1)\n"},
      {"an s orbital without a term of n = 1", kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 20 1 1.5\n\n",
       "t.src:4: warning: H (nei 1, zz 1.0, key 1): 1s has no term with n = 1: R(0) = 0, it "
       "has no cusp at the nucleus\n"},
      {"an exponent of 0: the norm has no value either",
       kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 10 1 0\n\n",
       "t.src:3: warning: H (nei 1, zz 1.0, key 1): virial ratio V/T has no value (T = nan, V = "
       "nan)\n"
       "t.src:4: warning: H (nei 1, zz 1.0, key 1): norm of 1s has no value (nan)\n"
       "t.src:4: warning: H (nei 1, zz 1.0, key 1): cusp ratio -R'(0)/(Z R(0)) of 1s has no "
       "value (nan)\n"
       "t.src:5: warning: H (nei 1, zz 1.0, key 1): exponent 0.0 of a term of 1s is not "
       "positive\n"},
      {"a repeated term", kHead + "1 2 0 1.0 1\n# 1 10 -0.5\n 10 0.5 1\n 10 0.5 1.0\n\n",
       "t.src:6: warning: H (nei 1, zz 1.0, key 1): repeats the term of 1s at line 5 (n 1, "
       "exponent 1.0)\n"},
      {"one exponent of a shared basis differs",
       kHead + "12 1 0 12.0 1\n# 6 21 -1\n 21 0.5 1\n 21 0.5 2\n# 6 31 -0.5\n 21 0.5 1\n"
               " 21 0.5 2.5\n\n",
       "t.src:7: warning: Mg (nei 12, zz 12.0, key 1): 3p has 0 radial nodes, not n - l - 1 = 1 "
       "(coefficients of another orbital, or a sign slipped)\n"
       "t.src:9: warning: Mg (nei 12, zz 12.0, key 1): exponent 2.5 of 3p differs from 2.0 in 2p "
       "(line 6), which shares every other exponent with it\n",
       kAnyNumbers},
      {"of three orbitals, the odd one is named",
       kHead + "18 1 0 18.0 1\n# 6 21 -1\n 21 0.5 1\n 21 0.5 2.5\n# 6 31 -0.5\n 21 0.5 1\n"
               " 21 0.5 2\n# 6 41 -0.5\n 21 0.5 1\n 21 0.5 2\n\n",
       "t.src:6: warning: Ar (nei 18, zz 18.0, key 1): exponent 2.5 of 2p differs from 2.0 in 3p "
       "(line 9) and 4p (line 12), which share every other exponent with it\n"
       "t.src:7: warning: Ar (nei 18, zz 18.0, key 1): 3p has 0 radial nodes, not n - l - 1 = 1 "
       "(coefficients of another orbital, or a sign slipped)\n"
       "t.src:10: warning: Ar (nei 18, zz 18.0, key 1): 4p has 0 radial nodes, not n - l - 1 = 2 "
       "(coefficients of another orbital, or a sign slipped)\n",
       kAnyNumbers},
  };
  expectFindings(std::begin(cases), std::end(cases));
}

// Entries that are sound in themselves but that a selection by nei, zz and key would not load,
// because an earlier entry answers first or the search never gets to their header.
TEST(CheckFindings, EntriesTheRunDoesNotReach) {
  // The second row differs from its predecessor only in the orbital energy -0.4, so it is no exact
  // repeat, yet its charge is the same. In the third the limits are the two stored charges divided
  // by 0.99: 1.0 / 0.99 = 1.0101, where the first entry stops matching, and 1.005 / 0.99 =
  // 1.01515, where the second does.
  const Case cases[] = {
      {"an exact repeat", kHead + kHydrogen + kHydrogen,
       "t.src:7: warning: H (nei 1, zz 1.0, key 1): repeats the entry at line 3 exactly\n"},
      {"an earlier entry of the same charge",
       kHead + kHydrogen + "1 2 0 1.0 1\n# 1 10 -0.4\n 10 1 1\n\n",
       "t.src:7: warning: H (nei 1, zz 1.0, key 1): no selection reaches it: a selection of its "
       "charge loads the entry at line 3, H (nei 1, zz 1.0, key 1), and the entries before it "
       "match every charge that matches its own\n"},
      {"an earlier entry within the tolerance of its charge",
       kHead + kHydrogen + "1 2 0 1.005 1\n# 1 10 -0.5\n 10 1 1\n\n",
       "t.src:7: warning: H (nei 1, zz 1.005, key 1): a selection of its own nei, zz and key "
       "loads the entry at line 3, H (nei 1, zz 1.0, key 1), instead; only a zz between 1.0101 "
       "and 1.01515 reaches it\n"},
      {"a charge of 0 matches no selection", kHead + "1 2 0 0.0 1\n# 1 10 -0.5\n 10 1 1\n\n",
       "t.src:3: warning: Z0- (nei 1, zz 0.0, key 1): Z 0 is outside 1..118: the pages have no "
       "element symbol for it\n"
       "t.src:3: warning: Z0- (nei 1, zz 0.0, key 1): virial ratio V/T is 0.00000000, off by "
       "2.0e+00 from -2 (tolerance 1e-05)\n"
       "t.src:3: warning: Z0- (nei 1, zz 0.0, key 1): no selection reaches it: no selection "
       "matches a charge of 0.0\n"},
      {"a skipped entry that ends at a line blank in 80 columns only",
       kHead + "1 2 0 1.0 2\n# 1 10 -0.5\n" + std::string(80, ' ') + "x\n 10 1 1\n\n" + kHydrogen,
       "t.src:5: error: H (nei 1, zz 1.0, key 2): column 81: value is not an integer: x\n"
       "t.src:8: warning: H (nei 1, zz 1.0, key 1): no selection reaches it: a run selecting it "
       "finds no data, because its search skips an earlier entry only up to a line blank in "
       "columns 1 to 80 and reads on from there without meeting this header\n"},
      {"the run's search ends at a header it cannot read",
       kHead + "1 2 0 1.0 2\n" + std::string(80, ' ') + "x\n# 1 10 -0.5\n 10 1 1\n\n" + kHydrogen,
       "t.src:4: error: H (nei 1, zz 1.0, key 2): term line before the first orbital line\n"
       "t.src:8: warning: H (nei 1, zz 1.0, key 1): no selection reaches it: the run's search "
       "for it ends at line 5: entry header: value is not an integer: #\n"},
  };
  expectFindings(std::begin(cases), std::end(cases));
}

// Compares the header's electrons, charge and term with the configuration, and the report's total
// energy with that of the header's term. The second header value is the multiplicity and the third
// is L, so "1 4 1" asks for 4P and "2 3 1" for 3P.
TEST(CheckFindings, HeaderValuesAndTheEnergyExpression) {
  // One electron with exponent Z has the energy -Z^2 / 2, so Z = 120 with -7200 leaves only the
  // symbol to report. For 1s1 2p1 the mean is weighted by the 9 states of 3P and the 3 of 1P: 0.75
  // * -0.39927 + 0.25 * -0.36513 = -0.39074, the report's value in both rows.
  const Case cases[] = {
      {"Z beyond the element symbols", kHead + "1 2 0 120.0 100\n# 1 10 -7200\n 10 1 120\n\n",
       "t.src:3: warning: Z120+119 (nei 1, zz 120.0, key 100): Z 120 is outside 1..118: the "
       "pages have no element symbol for it\n"},
      {"no electrons", kHead + "0 1 0 1.0 1\n\n",
       "t.src:3: warning: H+ (nei 0, zz 1.0, key 1): nei 0: an atom or ion has at least one "
       "electron\n"
       "t.src:3: warning: H+ (nei 0, zz 1.0, key 1): virial ratio V/T has no value (T = 0, V = "
       "0)\n"},
      {"hydrogen's 2p, its term in the header", kHead + "1 2 1 1.0 1\n# 1 21 -0.125\n 21 1 0.5\n\n",
       ""},
      {"a header term the configuration does not have",
       kHead + "1 4 1 1.0 1\n# 1 21 -0.125\n 21 1 0.5\n\n",
       "t.src:3: warning: H (nei 1, zz 1.0, key 1): no term energy to compare the report's total "
       "energy -0.125 with: the configuration 2p1 has no term 4P\n"},
      // The report's expression gives the average, E(3P) + G^1(1s, 2p) / 6 =
      // E(1P) - G^1 / 2, with G^1 = 0.0512117 (by quadrature, mpmath).
      {"an open s and an open p shell",
       kHead + "2 3 1 1.0 1\n# 1 10 -0.5\n 10 1 1\n# 1 21 -0.1\n 21 1 0.5\n\n",
       "t.src:3: warning: H- (nei 2, zz 1.0, key 1): the report's total energy -0.3907369303 "
       "differs from the 3P term's -0.3992722146 by 0.00854 (2.1e-02 relative): 1s1 2p1: the "
       "expression gives the weighted mean of the 3P and 1P energies (the s-p exchange of the "
       "configuration average), not the energy of either\n",
       kAnyVirial},
      {"an open s and an open p shell in 1P, which the average lies below",
       kHead + "2 1 1 1.0 1\n# 1 10 -0.5\n 10 1 1\n# 1 21 -0.1\n 21 1 0.5\n\n",
       "t.src:3: warning: H- (nei 2, zz 1.0, key 1): the report's total energy -0.3907369303 "
       "differs from the 1P term's -0.3651310776 by -0.0256 (7.0e-02 relative): 1s1 2p1: the "
       "expression gives the weighted mean of the 3P and 1P energies (the s-p exchange of the "
       "configuration average), not the energy of either; the header's term 1P is not the "
       "lowest of 1s1 2p1 (3P by Hund's rules)\n",
       kAnyVirial},
      // 4f14 on one term (n 4, alpha 2, Z 14): h = T + V = 2 - 7 per electron; the
      // report's 196 F0 against 91 F0 - 28/15 F2 - 14/11 F4 - 700/429 F6, with
      // F^k = 0.40181, 0.22512, 0.15041, 0.11128 (by quadrature, mpmath):
      // 8.75470 against -34.22856.
      {"a closed f shell", kHead + "14 1 0 14.0 1\n# 14 43 -1\n 43 1 2\n\n",
       "t.src:3: warning: Si (nei 14, zz 14.0, key 1): the report's total energy 8.754699707 "
       "differs from the 1S term's -34.2285614 by 43 (1.3e+00 relative): the report's "
       "expression has only the F0 terms of f shells (no exchange, no multipole terms); it "
       "counts q*q electron pairs in 4f14 (196 for 91)\n",
       kAnyNumbers},
      // 50s on one term of exponent 2000, whose plain normalisation overflows in
      // the report (the check's norm has its value, 1): E = alpha^2 / (2 (2n-1))
      // - Z alpha / n = 20202.0202 - 40. One term has no node.
      {"a report's energy without a value", kHead + "1 2 0 1.0 1\n# 1 500 -0.5\n 500 1 2000\n\n",
       "t.src:3: warning: H (nei 1, zz 1.0, key 1): the report's total energy has no value; the "
       "2S term's is 20162.0202\n"
       "t.src:3: warning: H (nei 1, zz 1.0, key 1): virial ratio V/T has no value (T = nan, V = "
       "nan)\n"
       "t.src:4: warning: H (nei 1, zz 1.0, key 1): 50s has 0 radial nodes, not n - l - 1 = 49 "
       "(coefficients of another orbital, or a sign slipped)\n"
       "t.src:4: warning: H (nei 1, zz 1.0, key 1): 50s has no term with n = 1: R(0) = 0, it has "
       "no cusp at the nucleus\n"},
      {"relativistic functions: no energies, no cusp",
       kHead + "1 4 0 1.0 3\n# 1 10 -0.5\n 10 1 1.05\n\n", ""},
  };
  // The last row has the exponent 1.05 that gives a virial warning in DoubtfulFunctions, and a
  // quartet that one electron cannot form; its empty text shows that neither is checked for
  // relativistic functions.
  expectFindings(std::begin(cases), std::end(cases));
}

// Lines `first` to `last` (from 1) of `text`.
std::string linesOf(const std::string& text, int first, int last) {
  std::size_t start = 0;
  for (int l = 1; l < first; ++l) start = text.find('\n', start) + 1;
  std::size_t end = start;
  for (int l = first; l <= last; ++l) end = text.find('\n', end) + 1;
  return text.substr(start, end - start);
}

// The published caesium (55 electrons, 6s1 2S; lines 404 to 549 of the
// sample of published functions) is sound: no range or other finding.
TEST(CheckFindings, AnAtomPastXenonIsInRange) {
  const std::string sample = readFile(sourcePath("tests/numerics/data/tables-sample.src"));
  const std::string caesium = linesOf(sample, 404, 549);
  // Fails at once if the sample's lines have moved; an empty result below would otherwise say
  // something about another atom, or about a piece of one.
  ASSERT_EQ(caesium.substr(0, 18), " 55  2  0  55.0  2");
  EXPECT_EQ(checkLines(kHead + caesium), "");
}

// Each finding just inside and just outside its bound.
TEST(CheckFindings, BoundsOfTheRulesHoldExactly) {
  // A 2p and a 3p of one normalised term each, both of exponent 1: their
  // overlap is N2 N3 5!/2^6 with N_n = 2^(n+1/2)/sqrt((2n)!), 0.91287 (by
  // hand). A tolerance of 0.6 finds it; twice that would not.
  const std::string twoP = "12 1 0 12.0 1\n# 6 21 -1\n 21 1 1\n# 6 31 -0.5\n 31 1 1\n\n";
  // The overlap 0.913 lies between the tolerances 0.6 and 0.92. A repeated term needs the same n
  // as well as the same exponent, so 21 and 31 with exponent 0.5 pass. Exponents 2.5 and 3.5
  // against 2 and 3 are two differences, and the shared-basis rule speaks for one alone. Z = 118
  // and 119 use the exact energies -118^2 / 2 = -6962 and -119^2 / 2 = -7080.5, so no other rule
  // can answer.
  const Case cases[] = {
      {"an overlap above its tolerance", kHead + twoP,
       "t.src:6: warning: Mg (nei 12, zz 12.0, key 1): overlap of 3p with 2p (line 4) is "
       "9.1e-01 (tolerance 0.6)\n"
       "t.src:6: warning: Mg (nei 12, zz 12.0, key 1): 3p has 0 radial nodes, not n - l - 1 = 1 "
       "(coefficients of another orbital, or a sign slipped)\n",
       CheckOptions{0.6, 100.0}},
      {"the same overlap within its tolerance", kHead + twoP,
       "t.src:6: warning: Mg (nei 12, zz 12.0, key 1): 3p has 0 radial nodes, not n - l - 1 = 1 "
       "(coefficients of another orbital, or a sign slipped)\n",
       CheckOptions{0.92, 100.0}},
      {"two terms of one exponent but different n are not repeated",
       kHead + "1 2 1 1.0 1\n# 1 21 -0.125\n 21 0.5 0.5\n 31 0.5 0.5\n\n", "", kAnyNumbers},
      {"two exponents of a shared basis differ: not one slip",
       kHead + "12 1 0 12.0 1\n# 6 21 -1\n 21 0.5 1\n 21 0.5 2\n 21 0.5 3\n# 6 31 -0.5\n"
               " 21 0.5 1\n 21 0.5 2.5\n 21 0.5 3.5\n\n",
       "t.src:8: warning: Mg (nei 12, zz 12.0, key 1): 3p has 0 radial nodes, not n - l - 1 = 1 "
       "(coefficients of another orbital, or a sign slipped)\n",
       kAnyNumbers},
      // Hydrogen-like ions, exact: the last element with a symbol is in range,
      // the next is not.
      {"Z 118 has a symbol", kHead + "1 2 0 118.0 100\n# 1 10 -6962\n 10 1 118\n\n", ""},
      {"Z 119 has none", kHead + "1 2 0 119.0 100\n# 1 10 -7080.5\n 10 1 119\n\n",
       "t.src:3: warning: Z119+118 (nei 1, zz 119.0, key 100): Z 119 is outside 1..118: the "
       "pages have no element symbol for it\n"},
      {"one electron is an atom", kHead + kHydrogen, ""},
  };
  expectFindings(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace stotab::test
