// Published Roothaan-Hartree-Fock wave functions of eight neutral atoms: the
// computed energies agree with the published ones to the precision of the
// 7-digit coefficients.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "diagnostics_recorder.h"
#include "library_entries.h"
#include "numerics/coefficients.h"
#include "numerics/evaluation.h"
#include "numerics/two_electron_sums.h"
#include "support/test_support.h"

namespace stotab::test {
namespace {

// Total (E), kinetic (T), potential (V) energy and V/T as published with the
// wave functions of data/rhf-demo.src (a copy of shared/data/rhf-demo.src; the
// values from shared/data/rhf-demo.json).
struct Published {
  std::int32_t Z;
  double E, T, V, virial;
};
constexpr Published kPublished[] = {
    {2, -2.861679996, 2.861679997, -5.723359992, -2.0},
    {3, -7.432726929, 7.432726945, -14.865453874, -1.999999998},
    {4, -14.573023167, 14.57302313, -29.146046297, -2.000000003},
    {6, -37.68861896, 37.68861896, -75.377237919, -2.0},
    {10, -128.547098079, 128.54709814, -257.094196219, -2.0},
    {18, -526.817512711, 526.81751275, -1053.635025461, -2.0},
    {24, -1043.356375551, 1043.356375276, -2086.712750827, -2.0},
    {41, -3753.597725705, 3753.597720324, -7507.195446029, -2.000000001},
};

std::vector<WaveFunction> publishedAtoms() {
  return readLibraryEntries(sourcePath("tests/numerics/data/rhf-demo.src"));
}

TEST(PublishedAtoms, EnergiesAndNorms) {
  const std::vector<WaveFunction> atoms = publishedAtoms();
  ASSERT_EQ(atoms.size(), std::size(kPublished));
  for (std::size_t a = 0; a < atoms.size(); ++a) {
    const WaveFunction& wf = atoms[a];
    const Published& p = kPublished[a];
    SCOPED_TRACE("Z = " + std::to_string(p.Z));
    ASSERT_EQ(wf.Z, p.Z);
    auto r = std::make_unique<Evaluation>();
    RecordingDiagnostics diagnostics;
    evaluateWaveFunction(wf, *r, diagnostics);
    EXPECT_TRUE(diagnostics.factorials.empty());
    const double tolerance = 1e-6;
    EXPECT_NEAR(r->energy.totalEnergy / p.E, 1.0, tolerance);
    EXPECT_NEAR(r->energy.kineticEnergy / p.T, 1.0, tolerance);
    EXPECT_NEAR(r->energy.potentialEnergy / p.V, 1.0, tolerance);
    EXPECT_NEAR(r->energy.virialRatio / p.virial, 1.0, tolerance);
    for (int i = 0; i < wf.mxtabs; ++i) EXPECT_NEAR(r->moments[i].norm, 1.0, tolerance) << "orbital " << i;
  }
}

// The agreement above depends on both corrections of the energy expression.
// Ar: two different full p shells have no F^2 term; an a^2 of -1.2 between 2p
// and 3p would move the total energy by far more than the tolerance.
TEST(PublishedAtoms, ArgonNeedsNoF2BetweenDifferentPShells) {
  const WaveFunction ar = publishedAtoms()[5];
  ASSERT_EQ(ar.tables[2].nl, 21);  // 2p
  ASSERT_EQ(ar.tables[4].nl, 31);  // 3p
  EXPECT_EQ(coulombCoefficient(4, 1, 6, 2, 2, 1, 6), 0.0);
  RecordingDiagnostics diagnostics;
  const double F2 = coulombSum(ar, 4, 2, 2, 4, 2, diagnostics);
  EXPECT_GT(std::fabs(-1.2 * F2 / kPublished[5].E), 1e-4);
}

// Nb (4d4 5s1): the 5s electron is parallel to four d electrons, b^2 = -0.8;
// the fixed -1.0 would move the total energy by more than the tolerance.
TEST(PublishedAtoms, NiobiumSDExchangeFollowsTheDOccupation) {
  const WaveFunction nb = publishedAtoms()[7];
  const int d = nb.mxtabs - 2;  // 4d4
  const int s = nb.mxtabs - 1;  // 5s1
  ASSERT_EQ(nb.tables[d].nl, 42);
  ASSERT_EQ(nb.tables[d].occupation, 4);
  ASSERT_EQ(nb.tables[s].nl, 50);
  ASSERT_EQ(nb.tables[s].occupation, 1);
  EXPECT_EQ(exchangeCoefficient(s, 0, 1, 2, d, 2, 4), -0.8);
  RecordingDiagnostics diagnostics;
  const double G2 = exchangeSum(nb, s, d, 2, s, d, diagnostics);
  EXPECT_GT(std::fabs(0.2 * G2 / kPublished[7].E), 1e-6);
}

}  // namespace
}  // namespace stotab::test
