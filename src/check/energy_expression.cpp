#include "check/energy_expression.h"

#include <cstdlib>
#include <vector>

#include "model/angular_letters.h"
#include "model/labels.h"

namespace stotab {

namespace {

struct Shell {
  std::int32_t nl = 0;
  std::int32_t l = 0;
  std::int32_t q = 0;
};

// Electrons a shell of orbital momentum l holds when it is full.
std::int64_t capacityOf(std::int32_t l) { return 4 * std::int64_t{l} + 2; }

std::string shellText(const Shell& shell) {
  return orbitalLabel(shell.nl) + std::to_string(shell.q);
}

std::string shellsText(const std::vector<Shell>& shells) {
  std::string text;
  for (const Shell& shell : shells) {
    if (!text.empty()) text += ' ';
    text += shellText(shell);
  }
  return text;
}

ExpressionState noTerm(std::string configuration, std::string why) {
  return {std::move(configuration), std::nullopt, std::move(why)};
}

// Two open shells: one s electron with one open p or d shell, or two s electrons.
std::optional<ExpressionState> pairOfOpenShells(const std::vector<Shell>& open) {
  const Shell& a = open[0].l == 0 ? open[0] : open[1];
  const Shell& b = open[0].l == 0 ? open[1] : open[0];
  if (a.l != 0) return std::nullopt;
  const std::string configuration = shellsText(open);
  if (b.l == 0) {
    return noTerm(
        configuration,
        "the expression gives the weighted mean of the 3S and 1S energies (the s-s exchange of the "
        "configuration average), not the energy of either");
  }
  const LsTerm shell = lowestTerm(b.l, b.q);
  if (b.l == 2) {
    // The s electron parallel to the d shell's spins: S + 1/2, the d shell's L.
    return ExpressionState{configuration, LsTerm{shell.Nspin + 1, shell.Ltot}, {}};
  }
  // The s-p exchange is the configuration average: the mean of S + 1/2 and S - 1/2.
  return noTerm(configuration, "the expression gives the weighted mean of the " +
                                   termText({shell.Nspin + 1, shell.Ltot}) + " and " +
                                   termText({shell.Nspin - 1, shell.Ltot}) +
                                   " energies (the s-p exchange of the configuration "
                                   "average), not the energy of either");
}

}  // namespace

std::string termText(const LsTerm& term) { return termSymbol(term.Nspin, term.Ltot); }

LsTerm lowestTerm(std::int32_t l, std::int32_t q) {
  // Spin-up electrons fill m = l, l - 1, ..., -l first, then spin-down ones
  // in the same order; a full set of 2l + 1 adds nothing to L.
  const std::int32_t orbitals = 2 * l + 1;
  const std::int32_t up = std::min(q, orbitals);
  const std::int32_t down = q - up;
  const auto mSum = [l](std::int32_t count) {
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) sum += l - i;
    return sum;
  };
  return {up - down + 1, std::abs(mSum(up) + mSum(down))};
}

ExpressionState expressionState(const WaveFunction& wf) {
  std::vector<Shell> open;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    const Shell shell{table.nl, angularOf(table.nl), table.occupation};
    if (shell.q == 0) continue;
    if (shell.l < 0) {
      return noTerm(shellText(shell), "nl code " + std::to_string(shell.nl) + " names no shell");
    }
    const std::string letter(shellLetterOfL(shell.l));
    if (shell.q < 0) return noTerm(shellText(shell), "a negative occupation");
    if (shell.q > capacityOf(shell.l)) {
      return noTerm(shellText(shell), letter + " shells hold at most " +
                                          std::to_string(capacityOf(shell.l)) + " electrons");
    }
    if (shell.l >= 3) {
      return noTerm(shellText(shell), "the expression has only the F0 terms of " + letter +
                                          " shells (no exchange, no multipole terms): it is "
                                          "no state's energy");
    }
    if (shell.q < capacityOf(shell.l)) open.push_back(shell);
  }

  if (open.empty()) return {"closed shells", LsTerm{1, 0}, {}};
  const std::string configuration = shellsText(open);
  if (open.size() == 1) {
    return {configuration, lowestTerm(open[0].l, open[0].q), {}};
  }
  if (open.size() == 2) {
    if (std::optional<ExpressionState> pair = pairOfOpenShells(open)) return *pair;
  }
  for (std::size_t a = 0; a < open.size(); ++a) {
    for (std::size_t b = a + 1; b < open.size(); ++b) {
      if (open[a].l == open[b].l) {
        return noTerm(configuration,
                      "the expression gives the configuration average between two open " +
                          std::string(shellLetterOfL(open[a].l)) +
                          " shells, not the energy of a term");
      }
    }
  }
  return noTerm(configuration,
                "the expression gives the configuration average between its open shells, not "
                "the energy of a term");
}

}  // namespace stotab
