#pragma once
// Tables of two-electron expectations between two sets of gamma densities,
// the radial integrals' inner product: F^k and G^k of orbitals on given bases
// are contractions of such a table with the orbitals' pair coefficients.

#include <cstddef>
#include <vector>

namespace stotab::terms {

// The normalised density r^p e^(-beta r) beta^(p+1) / p! (p >= 0, beta > 0).
struct GammaDensity {
  int p = 0;
  double beta = 0.0;
};

// E[r1^k r2^(-k-1); r1 < r2] + E[r2^k r1^(-k-1); r2 < r1] between every density
// of the rows and every density of the columns, one order k at a time.
class PairExpectations {
 public:
  PairExpectations(std::vector<GammaDensity> rows, std::vector<GammaDensity> columns);
  // A table of a set with itself: symmetric, half of it computed.
  explicit PairExpectations(std::vector<GammaDensity> points);

  // The expectations for order k, row-major in the order the densities were given.
  std::vector<double> table(int k) const;

 private:
  std::vector<GammaDensity> rows_;
  std::vector<GammaDensity> columns_;
  bool symmetric_ = false;
  // Rows and columns sorted by (power, exponent): their positions as given.
  std::vector<std::size_t> rowOrder_;
  std::vector<std::size_t> columnOrder_;
};

}  // namespace stotab::terms
