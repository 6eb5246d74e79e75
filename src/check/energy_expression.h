#pragma once
// Why the report's energy expression gives another energy than the entry's
// term, in words, from what the numerics say the expression covers.

#include <string>

#include "model/wave_function.h"
#include "numerics/expression_coverage.h"

namespace stotab {

// "3P", "7S"; an L without a letter is written "L=9".
std::string termText(const LsTerm& term);

// The causes, joined by "; ": shells the expression takes through F^0 alone
// and those whose pairs it counts q*q, open shells it averages, and a header
// term that is not the lowest of its open shells. Where none applies, the
// expression gives the header term's energy and the difference lies in its
// integrals.
std::string expressionCause(const WaveFunction& wf);

}  // namespace stotab
