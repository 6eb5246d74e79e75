// The grid loops of the transforms exist as a portable build and an AVX2 one;
// on every wave function of the samples both give the same bits, also at the
// points where the plain products leave the range of doubles and the loops
// take their logarithmic route.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "numerics/compute.h"
#include "properties/form_factor.h"
#include "properties/momentum_space.h"
#include "properties/orbital_basis.h"
#include "properties/radial_values.h"
#include "sample_wave_functions.h"

namespace stotab::properties {
namespace {

using test::NamedWaveFunction;

// Whether two runs of doubles are the same bits (NaNs included).
::testing::AssertionResult sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "lengths differ";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) {
      return ::testing::AssertionFailure()
             << "value " << i << ": " << a[i] << " (portable) against " << b[i] << " (AVX2)";
    }
  }
  return ::testing::AssertionSuccess();
}

// Points from the nucleus to far out: 0, subnormal, tiny, ordinary, huge, and
// enough of them that the loops run their vector bodies and their remainders.
std::vector<double> points() {
  std::vector<double> x = {
      0.0,   std::numeric_limits<double>::denorm_min(), 1e-300, 1e-160, 1e-20, 1e200,
      1e300, std::numeric_limits<double>::infinity()};
  for (int i = 0; i < 61; ++i) x.push_back(0.013 * i * i + 0.001 * i);
  return x;
}

std::vector<NamedWaveFunction> functions() {
  std::vector<NamedWaveFunction> all = test::sampleWaveFunctions();
  all.push_back({"heavy", test::heavyWaveFunction()});
  return all;
}

// Every orbital on its own: the groups of shared terms only change which
// orbitals one call sums, not the loops.
template <typename Evaluate>
void compareOrbitals(const WaveFunction& wf, Evaluate evaluate) {
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const OrbitalBasis basis = prepareOrbital(wf.tables[i]);
    const OrbitalBasis* const group[] = {&basis};
    SCOPED_TRACE("orbital " + std::to_string(i + 1));
    EXPECT_TRUE(
        sameBits(evaluate(group, GridKernels::kPortable), evaluate(group, GridKernels::kAvx2)));
  }
}

class KernelBuilds : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!processorHasAvx2()) GTEST_SKIP() << "this processor does not run AVX2 code";
  }
};

TEST_F(KernelBuilds, RadialValuesAgree) {
  const std::vector<double> r = points();
  for (const NamedWaveFunction& f : functions()) {
    SCOPED_TRACE(f.name);
    compareOrbitals(f.wf, [&](std::span<const OrbitalBasis* const> group, GridKernels kernels) {
      std::vector<double> values(5 * r.size());
      const auto part = [&](int k) { return std::span(values).subspan(k * r.size(), r.size()); };
      const RadialOutput out[] = {{part(0), part(1), part(2), part(3), part(4)}};
      radialValues(group, r, out, kernels);
      return values;
    });
  }
}

TEST_F(KernelBuilds, MomentumTransformsAgree) {
  const std::vector<double> p = points();
  for (const NamedWaveFunction& f : functions()) {
    SCOPED_TRACE(f.name);
    compareOrbitals(f.wf, [&](std::span<const OrbitalBasis* const> group, GridKernels kernels) {
      std::vector<double> values(p.size());
      MomentumOrbitals(group).evaluate(p, values, kernels);
      return values;
    });
  }
}

TEST_F(KernelBuilds, FormFactorsAgree) {
  const std::vector<double> q = points();
  for (const NamedWaveFunction& f : functions()) {
    SCOPED_TRACE(f.name);
    compareOrbitals(f.wf, [&](std::span<const OrbitalBasis* const> group, GridKernels kernels) {
      std::vector<double> values(q.size());
      FormFactorOrbitals(group).evaluate(q, values, kernels);
      return values;
    });
  }
}

}  // namespace
}  // namespace stotab::properties
