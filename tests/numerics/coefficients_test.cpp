// The angular coefficients, case by case, with the stored binary32 values.

#include <gtest/gtest.h>

#include <cmath>

#include "numerics/coefficients.h"

namespace stotab::test {
namespace {

// Orbital positions: the same orbital, and two different ones.
constexpr int kSame = 3;
// Unequal to kSame, so a row with it means two distinct orbitals even when l and q agree: two p6
// shells at k = 0 give 6 * 6 = 36, where one p6 shell gives 15 pairs.
constexpr int kOther = 5;

// One call and its expected result. The position j stands first here, ahead of li, but goes to the
// coefficient after k, so a new row must follow the order of these fields and not that of the
// parameters.
struct Row {
  const char* what;
  int j;  // kSame or kOther; i is always kSame
  std::int32_t li, qi, k, lj, qj;
  double expected;
};

// Takes the coefficient as a function pointer, so the Coulomb and exchange tables share one loop.
// The first position passed is kSame in every row.
void expectRows(double (*coefficient)(int, std::int32_t, std::int32_t, std::int32_t, int, std::int32_t,
                                      std::int32_t),
                std::initializer_list<Row> rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const double actual = coefficient(kSame, r.li, r.qi, r.k, r.j, r.lj, r.qj);
    // Compares doubles exactly, with no tolerance: a stored binary32 value such as
    // -0.20000000298023224 would not pass for the double -0.2. A zero of either sign passes for
    // 0.0.
    EXPECT_EQ(actual, r.expected) << "l " << r.li << "," << r.lj << " q " << r.qi << "," << r.qj << " k " << r.k;
  }
}

// The binary32 value nearest to a fraction, widened.
double f32(double fraction) { return static_cast<double>(static_cast<float>(fraction)); }

// Within one orbital, q from 1 to 10 gives the pairs q(q - 1)/2, so q = 4 gives 6; q = 11 gives
// 121 instead of the 55 pairs. Between two orbitals it is the product of the occupations, taken in
// 32 bits: 65536 * 65536 = 2^32 wraps to 0.
TEST(CoulombCoefficient, ElectronPairsAtOrderZero) {
  expectRows(coulombCoefficient, {
      {"one electron has no self-repulsion", kSame, 0, 1, 0, 0, 1, 0.0},
      {"q = 2", kSame, 0, 2, 0, 0, 2, 1.0},
      {"q = 3", kSame, 1, 3, 0, 1, 3, 3.0},
      {"q = 4", kSame, 1, 4, 0, 1, 4, 6.0},
      {"q = 5", kSame, 2, 5, 0, 2, 5, 10.0},
      {"q = 6", kSame, 1, 6, 0, 1, 6, 15.0},
      {"q = 7", kSame, 2, 7, 0, 2, 7, 21.0},
      {"q = 8", kSame, 2, 8, 0, 2, 8, 28.0},
      {"q = 9", kSame, 2, 9, 0, 2, 9, 36.0},
      {"q = 10", kSame, 2, 10, 0, 2, 10, 45.0},
      {"q above 10 keeps q * q", kSame, 3, 11, 0, 3, 11, 121.0},
      {"q = 0", kSame, 0, 0, 0, 0, 0, 0.0},
      {"different orbitals: q_i q_j", kOther, 0, 2, 0, 1, 6, 12.0},
      {"different orbitals with one electron each", kOther, 0, 1, 0, 0, 1, 1.0},
      {"f shells count pairs too", kOther, 3, 14, 0, 0, 2, 28.0},
      {"occupation products wrap", kOther, 0, 65536, 0, 0, 65536, 0.0},
  });
}

// Orders 2 and 4 agree for d4, d5, d6, d9 and d10 but differ for d2, d3, d7 and d8, so those four
// tell the two columns apart: d3 has -15/49 at k = 2 and -8/49 at k = 4. Occupations just outside
// the tables (p1, p7, d1, d11) must give 0. The d2 a4 row uses the decimal -0.02040816 because
// -1/49 rounds to a different binary32 number.
TEST(CoulombCoefficient, OpenShellsOfTheSameOrbital) {
  expectRows(coulombCoefficient, {
      {"p2 a2", kSame, 1, 2, 2, 1, 2, f32(-1.0 / 5)},
      {"p3 a2", kSame, 1, 3, 2, 1, 3, f32(-3.0 / 5)},
      {"p4 a2", kSame, 1, 4, 2, 1, 4, f32(-3.0 / 5)},
      {"p5 a2", kSame, 1, 5, 2, 1, 5, f32(-4.0 / 5)},
      {"p6 a2", kSame, 1, 6, 2, 1, 6, f32(-6.0 / 5)},
      {"p1 a2", kSame, 1, 1, 2, 1, 1, 0.0},
      {"p7 a2", kSame, 1, 7, 2, 1, 7, 0.0},
      {"d2 a2", kSame, 2, 2, 2, 2, 2, f32(-8.0 / 49)},
      {"d3 a2", kSame, 2, 3, 2, 2, 3, f32(-15.0 / 49)},
      {"d4 a2", kSame, 2, 4, 2, 2, 4, f32(-3.0 / 7)},
      {"d5 a2", kSame, 2, 5, 2, 2, 5, f32(-5.0 / 7)},
      {"d6 a2", kSame, 2, 6, 2, 2, 6, f32(-5.0 / 7)},
      {"d7 a2", kSame, 2, 7, 2, 2, 7, f32(-43.0 / 49)},
      {"d8 a2", kSame, 2, 8, 2, 2, 8, f32(-50.0 / 49)},
      {"d9 a2", kSame, 2, 9, 2, 2, 9, f32(-8.0 / 7)},
      {"d10 a2", kSame, 2, 10, 2, 2, 10, f32(-10.0 / 7)},
      {"d11 a2", kSame, 2, 11, 2, 2, 11, 0.0},
      {"d2 a4", kSame, 2, 2, 4, 2, 2, f32(-0.02040816)},
      {"d3 a4", kSame, 2, 3, 4, 2, 3, f32(-8.0 / 49)},
      {"d4 a4", kSame, 2, 4, 4, 2, 4, f32(-3.0 / 7)},
      {"d5 a4", kSame, 2, 5, 4, 2, 5, f32(-5.0 / 7)},
      {"d6 a4", kSame, 2, 6, 4, 2, 6, f32(-5.0 / 7)},
      {"d7 a4", kSame, 2, 7, 4, 2, 7, f32(-36.0 / 49)},
      {"d8 a4", kSame, 2, 8, 4, 2, 8, f32(-43.0 / 49)},
      {"d9 a4", kSame, 2, 9, 4, 2, 9, f32(-8.0 / 7)},
      {"d10 a4", kSame, 2, 10, 4, 2, 10, f32(-10.0 / 7)},
      {"d1 a4", kSame, 2, 1, 4, 2, 1, 0.0},
      {"odd orders", kSame, 1, 6, 1, 1, 6, 0.0},
      {"k = 3", kSame, 2, 10, 3, 2, 10, 0.0},
      {"k = 6", kSame, 3, 14, 6, 3, 14, 0.0},
      {"f shell a2", kSame, 3, 7, 2, 3, 7, 0.0},
  });
}

// Distinct shells meet only through F^0: the p-p rows and the "different
// orbitals" d-d rows of the published table do not apply between two orbitals.
TEST(CoulombCoefficient, DifferentOrbitalsHaveNoHigherOrders) {
  // The shells in these rows have nonzero coefficients at the same k within one orbital, -6/5 for
  // p6 at k = 2 for example, so a lookup that ignored the positions would fail here.
  expectRows(coulombCoefficient, {
      {"two full p shells a0", kOther, 1, 6, 0, 1, 6, 36.0},
      {"two full p shells a2", kOther, 1, 6, 2, 1, 6, 0.0},
      {"two p2 shells a2", kOther, 1, 2, 2, 1, 2, 0.0},
      {"two full d shells a0", kOther, 2, 10, 0, 2, 10, 100.0},
      {"two full d shells a2", kOther, 2, 10, 2, 2, 10, 0.0},
      {"two full d shells a4", kOther, 2, 10, 4, 2, 10, 0.0},
      {"two d3 shells a2", kOther, 2, 3, 2, 2, 3, 0.0},
      {"two d8 shells a4", kOther, 2, 8, 4, 2, 8, 0.0},
      {"two d9 shells a2", kOther, 2, 9, 2, 2, 9, 0.0},
  });
}

// Nonzero values are minus the product of the occupations times a factor set by the two l and k:
// p6-d10 at k = 1 is 60 * 2 / 30 = 4, and at k = 3 it is 60 * 3 / 70. Rows with the shells
// swapped, such as d-p, check that the order of the arguments does not matter. Shells with l = 3
// give 0 even at k = 0, although the Coulomb coefficient counts their pairs.
TEST(ExchangeCoefficient, Cases) {
  // The s2-d rows multiply the d occupation by this widened value, hence 10 * b =
  // 2.0000000298023224 and not 2. The other nonzero rows expect plain double quotients.
  constexpr double b = 0.20000000298023224;  // binary32 nearest to 0.2
  expectRows(exchangeCoefficient, {
      {"never with itself, k = 0", kSame, 0, 2, 0, 0, 2, 0.0},
      {"never with itself, p k = 2", kSame, 1, 6, 2, 1, 6, 0.0},
      {"never with itself, d k = 4", kSame, 2, 10, 4, 2, 10, 0.0},
      {"s-s k = 0", kOther, 0, 2, 0, 0, 1, -1.0},
      {"p-p k = 0", kOther, 1, 6, 0, 1, 6, -6.0},
      {"d-d k = 0", kOther, 2, 10, 0, 2, 10, -10.0},
      {"s-p k = 0", kOther, 0, 2, 0, 1, 6, 0.0},
      {"p-s k = 1", kOther, 1, 6, 1, 0, 2, -2.0},
      {"s-p k = 1", kOther, 0, 1, 1, 1, 3, -0.5},
      {"p-d k = 1", kOther, 1, 6, 1, 2, 10, -(120.0 / 30.0)},
      {"d-p k = 1", kOther, 2, 4, 1, 1, 6, -(48.0 / 30.0)},
      {"s-d k = 1", kOther, 0, 2, 1, 2, 10, 0.0},
      {"s2-d k = 2", kOther, 0, 2, 2, 2, 10, -2.0000000298023224},
      {"d-s2 k = 2", kOther, 2, 7, 2, 0, 2, -(7.0 * b)},
      {"s3-d k = 2", kOther, 0, 3, 2, 2, 10, 0.0},
      {"p-p k = 2", kOther, 1, 6, 2, 1, 6, -(72.0 / 30.0)},
      {"p-p k = 2 is -2.4", kOther, 1, 6, 2, 1, 6, -2.4},
      {"d-d k = 2", kOther, 2, 10, 2, 2, 10, -(200.0 / 70.0)},
      {"p-d k = 3", kOther, 1, 6, 3, 2, 10, -(180.0 / 70.0)},
      {"d-p k = 3", kOther, 2, 3, 3, 1, 2, -(18.0 / 70.0)},
      {"p-p k = 3", kOther, 1, 6, 3, 1, 6, 0.0},
      {"d-d k = 4", kOther, 2, 10, 4, 2, 10, -(200.0 / 70.0)},
      {"p-d k = 4", kOther, 1, 6, 4, 2, 10, 0.0},
      {"s-f k = 3", kOther, 0, 2, 3, 3, 14, 0.0},
      {"f-f k = 0", kOther, 3, 14, 0, 3, 14, 0.0},
      {"k = 5", kOther, 2, 10, 5, 3, 14, 0.0},
      {"k = 6", kOther, 3, 14, 6, 3, 14, 0.0},
  });
}

// One s electron is parallel to min(q, 5) of the q electrons of a d shell in
// the term of highest multiplicity: -min(q, 5) / 5 instead of a fixed -1.
TEST(ExchangeCoefficient, OneSElectronWithADShell) {
  for (std::int32_t q = 1; q <= 10; ++q) {
    SCOPED_TRACE(q);
    // The divisor 5.0 keeps the division in floating point. From q = 5 on the result stays at -1:
    // q = 7 gives -(5 / 5.0).
    const double expected = -(std::min(q, 5) / 5.0);
    EXPECT_EQ(exchangeCoefficient(kSame, 0, 1, 2, kOther, 2, q), expected);
    // The same pair with the d shell first; l and q trade places while the positions stay, and the
    // result must be the same.
    EXPECT_EQ(exchangeCoefficient(kSame, 2, q, 2, kOther, 0, 1), expected);
  }
  // Literals check the formula above independently. This -0.8 is the plain double, unlike the
  // stored -4/5 of a p5 shell, which is -0.800000011920929.
  EXPECT_EQ(exchangeCoefficient(kSame, 0, 1, 2, kOther, 2, 4), -0.8);  // d4 s1
  EXPECT_EQ(exchangeCoefficient(kSame, 0, 1, 2, kOther, 2, 5), -1.0);  // d5 s1
}

// Each stored value is the binary32 number nearest to its fraction, and these
// are its published decimals.
TEST(CoefficientConstants, StoredBinary32Values) {
  // Sets what the code returns beside the fraction it approximates and the decimal form of the
  // widened binary32 number.
  struct Stored {
    double value;
    double fraction;
    double decimal;
  };
  // The coefficients come from calls within one orbital, since the tables are reached only through
  // the function; the threshold is read directly.
  const Stored stored[] = {
      {coulombCoefficient(kSame, 1, 2, 2, kSame, 1, 2), -1.0 / 5, -0.20000000298023224},
      {coulombCoefficient(kSame, 1, 3, 2, kSame, 1, 3), -3.0 / 5, -0.6000000238418579},
      {coulombCoefficient(kSame, 1, 5, 2, kSame, 1, 5), -4.0 / 5, -0.800000011920929},
      {coulombCoefficient(kSame, 1, 6, 2, kSame, 1, 6), -6.0 / 5, -1.2000000476837158},
      {coulombCoefficient(kSame, 2, 9, 2, kSame, 2, 9), -8.0 / 7, -1.1428571939468384},
      {coulombCoefficient(kSame, 2, 10, 2, kSame, 2, 10), -10.0 / 7, -1.4285714626312256},
      {coulombCoefficient(kSame, 2, 2, 2, kSame, 2, 2), -8.0 / 49, -0.16326530277729034},
      {coulombCoefficient(kSame, 2, 3, 2, kSame, 2, 3), -15.0 / 49, -0.30612245202064514},
      {coulombCoefficient(kSame, 2, 4, 2, kSame, 2, 4), -3.0 / 7, -0.4285714328289032},
      {coulombCoefficient(kSame, 2, 5, 2, kSame, 2, 5), -5.0 / 7, -0.7142857313156128},
      {coulombCoefficient(kSame, 2, 7, 2, kSame, 2, 7), -43.0 / 49, -0.8775510191917419},
      {coulombCoefficient(kSame, 2, 8, 2, kSame, 2, 8), -50.0 / 49, -1.0204081535339355},
      {coulombCoefficient(kSame, 2, 2, 4, kSame, 2, 2), -0.02040816, -0.020408159121870995},
      {coulombCoefficient(kSame, 2, 7, 4, kSame, 2, 7), -36.0 / 49, -0.7346938848495483},
      {kCoefficientThreshold, 0.00001, 9.999999747378752e-06},
  };
  for (const Stored& s : stored) {
    SCOPED_TRACE(s.decimal);
    EXPECT_EQ(s.value, s.decimal);
    EXPECT_EQ(s.value, f32(s.fraction));
    // Narrowing and widening again must lose nothing, which proves that the value is itself a
    // binary32 number and not a double close to one.
    const float single = static_cast<float>(s.value);
    EXPECT_EQ(static_cast<double>(single), s.value);
    // The binary32 neighbour on the side of zero must not lie nearer to the fraction than the
    // stored value does.
    EXPECT_LE(std::fabs(s.value - s.fraction),
              std::fabs(static_cast<double>(std::nextafter(single, 0.0f)) - s.fraction));
    // All the coefficients listed lie between -2 and 0, so for them this steps to the neighbour
    // away from zero and completes the check from both sides.
    EXPECT_LE(std::fabs(s.value - s.fraction),
              std::fabs(static_cast<double>(std::nextafter(single, -2.0f)) - s.fraction));
  }
}

}  // namespace
}  // namespace stotab::test
