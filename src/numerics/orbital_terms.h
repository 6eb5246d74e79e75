#pragma once
// The terms of one orbital table as the sums use them: n, l, C, alpha and the
// normalisation factor. The factor is computed once for terms whose factor
// cannot report or throw (n >= 0); for the others every use calls
// stoNormFactor again, so that each of its reports and its stop happen
// exactly where the formulas put them.

#include <array>
#include <cstdint>

#include "model/wave_function.h"
#include "numerics/evaluation.h"

namespace stotab {

struct OrbitalTerms {
  explicit OrbitalTerms(const WfTable& table);

  // The factor N of term t, at this point of the evaluation.
  double norm(int t, NumericsDiagnostics& diagnostics) const;

  int count = 0;
  std::array<std::int32_t, kMaxTerms> n{};
  std::array<std::int32_t, kMaxTerms> l{};
  std::array<double, kMaxTerms> C{};
  std::array<double, kMaxTerms> alpha{};
  std::array<double, kMaxTerms> N{};       // valid where quiet[t]
  std::array<bool, kMaxTerms> quiet{};
};

}  // namespace stotab
