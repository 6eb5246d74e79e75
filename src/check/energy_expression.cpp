/*
 * Turns the coverage that expressionCoverage reports for a wave function into one line of prose.
 * expressionCause tests the possible causes in a fixed order, collects those that apply and joins
 * them; the helpers before it word the shells and the averages. No energy is compared here, so the
 * caller decides when an explanation is wanted.
 */
#include "check/energy_expression.h"

#include <vector>

#include "model/angular_letters.h"
#include "model/labels.h"

namespace stotab {

namespace {

std::string shellText(const ExpressionShell& shell) {
  return orbitalLabel(shell.nl) + std::to_string(shell.q);
}

std::string shellsText(const std::vector<ExpressionShell>& shells) {
  std::string text;
  for (const ExpressionShell& shell : shells) {
    if (!text.empty()) text += ' ';
    text += shellText(shell);
  }
  return text;
}

std::string letterOf(std::int32_t l) { return std::string(shellLetterOfL(l)); }

// What the expression makes of open shells it does not couple to a term.
std::string averageText(const ExpressionCoverage& coverage) {
  switch (coverage.coupling) {
    case OpenShellCoupling::Term:
      return {};
    case OpenShellCoupling::SsAverage:
      return "the expression gives the weighted mean of the 3S and 1S energies (the s-s exchange "
             "of the configuration average), not the energy of either";
    case OpenShellCoupling::SpAverage: {
      // The two open shells can come in either order, so the one with l = 1 is picked. The s
      // electron's spin adds to or takes from that of the p shell's lowest term and leaves L
      // alone: one p electron, a doublet, gives 3P and 1P.
      const ExpressionShell& p = coverage.open[0].l == 1 ? coverage.open[0] : coverage.open[1];
      const LsTerm shell = lowestTerm(p.l, p.q);
      return "the expression gives the weighted mean of the " +
             termText({shell.Nspin + 1, shell.Ltot}) + " and " +
             termText({shell.Nspin - 1, shell.Ltot}) +
             " energies (the s-p exchange of the configuration average), not the energy of either";
    }
    case OpenShellCoupling::SameLAverage:
      return "the expression gives the configuration average between two open " +
             letterOf(coverage.sameL) + " shells, not the energy of a term";
    case OpenShellCoupling::Average:
      break;
  }
  return "the expression gives the configuration average between its open shells, not the "
         "energy of a term";
}

}  // namespace

std::string termText(const LsTerm& term) { return termSymbol(term.Nspin, term.Ltot); }

std::string expressionCause(const WaveFunction& wf) {
  const ExpressionCoverage coverage = expressionCoverage(wf);
  const std::string open = shellsText(coverage.open);
  std::vector<std::string> causes;
  if (coverage.uncoupled) {
    const std::string letter = letterOf(coverage.uncoupled->l);
    causes.push_back("the report's expression has only the F0 terms of " + letter +
                     " shells (no exchange, no multipole terms)");
  }
  for (const ExpressionShell& shell : coverage.squaredPairs) {
    // A shell of q electrons has q(q-1)/2 distinct pairs: for q = 3 the text reads "9 for 3".
    causes.push_back("it counts q*q electron pairs in " + shellText(shell) + " (" +
                     std::to_string(shell.q * shell.q) + " for " +
                     std::to_string(shell.q * (shell.q - 1) / 2) + ")");
  }
  // An uncoupled shell takes precedence: the coupling is then not consulted, and the general
  // wording is used, provided at least two open shells are there to meet.
  if (!coverage.uncoupled && coverage.coupling != OpenShellCoupling::Term) {
    causes.push_back(open + ": " + averageText(coverage));
  } else if (coverage.uncoupled && coverage.open.size() >= 2) {
    causes.push_back("the open shells " + open +
                     " meet through their configuration average, not through a term");
  }
  const LsTerm header{wf.Nspin, wf.Ltot};
  // Without open shells the header's term is not questioned, as the message would have no shells
  // to name.
  if (!coverage.open.empty() && !(header == coverage.lowest)) {
    causes.push_back("the header's term " + termText(header) + " is not the lowest of " + open +
                     " (" + termText(coverage.lowest) + " by Hund's rules)");
  }
  // Keeps the result from ever being empty; entryFindings' message puts it right after a colon.
  if (causes.empty()) {
    causes.push_back(
        "the report's expression gives this term's energy: its two-electron integrals lose "
        "digits where exponents lie far apart");
  }
  std::string text;
  for (const std::string& cause : causes) text += (text.empty() ? "" : "; ") + cause;
  return text;
}

}  // namespace stotab
