#pragma once
// Gauss-Legendre rules: the nodes and weights of the n-point rule on [-1, 1].

#include <vector>

namespace stotab::properties {

struct GaussRule {
  std::vector<double> nodes;    // increasing
  std::vector<double> weights;
};

GaussRule gaussLegendre(int points);

}  // namespace stotab::properties
