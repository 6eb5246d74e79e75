/*
 * Reads a configuration and a term from text and checks one against the other. readConfiguration
 * walks the text with one position, expands cores and closed-shell letters into single shells and
 * passes each through add(), which refuses repeats. readTerm splits a multiplicity from its
 * letter, and termProblem compares that term with bounds summed over the shells. Failures come
 * back as nullopt or as a message, and the first one found ends the work.
 */
#include "import/configuration.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "model/angular_letters.h"
#include "records/strict_number.h"

namespace stotab {

namespace {

// The position of a letter is its l, from S at 0 to H at 5. shellName indexes this string
// unchecked, so an l outside that range must not reach it.
constexpr std::string_view kShellLetters = "SPDFGH";

struct Core {
  std::string_view name;
  std::string_view shells;  // pairs of n and l letter, each full
};

// Each shell takes exactly two characters, so n must stay a single digit here. Names are in
// capitals because the lookup compares them with the result of upper().
constexpr std::array<Core, 6> kCores = {{
    {"HE", "1S"},
    {"NE", "1S2S2P"},
    {"AR", "1S2S2P3S3P"},
    {"KR", "1S2S2P3S3P3D4S4P"},
    {"XE", "1S2S2P3S3P3D4S4P4D5S5P"},
    {"RN", "1S2S2P3S3P3D4S4P4D4F5S5P5D6S6P"},
}};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string shellName(std::int32_t n, std::int32_t l) {
  return std::to_string(n) + static_cast<char>(std::tolower(kShellLetters[l]));
}

// Compares n and l only, so a shell written after a core that holds it fails whatever its
// occupation: [AR]3P(6) reports 3p as given twice.
bool add(std::vector<Shell>& shells, Shell shell, std::string& problem) {
  for (const Shell& known : shells) {
    if (known.n == shell.n && known.l == shell.l) {
      problem = "configuration: " + shellName(shell.n, shell.l) + " is given twice";
      return false;
    }
  }
  shells.push_back(shell);
  return true;
}

// The text between "(" at `at` and its ")" as an occupation; `at` moves past it.
std::optional<std::int32_t> occupationAt(std::string_view text, std::size_t& at,
                                         std::string& problem) {
  // `at` may equal the text's size but not pass it, or substr in the message would throw.
  const std::size_t close = text.find(')', at);
  if (at >= text.size() || text[at] != '(' || close == std::string_view::npos) {
    problem = "configuration: no occupation in parentheses at '" + std::string(text.substr(at)) +
              "'";
    return std::nullopt;
  }
  const std::string_view digits = text.substr(at + 1, close - at - 1);
  const std::optional<std::int32_t> q = readStrictInteger(digits);
  if (!q) {
    problem = "configuration: occupation is not a whole number: (" + std::string(digits) + ")";
    return std::nullopt;
  }
  at = close + 1;
  return q;
}

// Largest M_L of q electrons in a shell of l: the q largest of l, l, l-1, l-1, ..., -l, -l.
std::int32_t largestL(std::int32_t l, std::int32_t q) {
  std::int32_t sum = 0;
  // k / 2 lowers the value after every second electron: six d electrons give 2+2+1+1+0+0 = 6, and
  // a full shell sums to 0.
  for (std::int32_t k = 0; k < q; ++k) sum += l - k / 2;
  return sum;
}

}  // namespace

std::optional<std::vector<Shell>> readConfiguration(std::string_view text, std::string& problem) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t') compact += c;
  }
  const std::string_view all = compact;
  std::vector<Shell> shells;
  std::size_t at = 0;
  if (all.empty()) {
    problem = "configuration: none before the term";
    return std::nullopt;
  }
  while (at < all.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(all[at])));
    if (c == '[') {
      const std::size_t close = all.find(']', at);
      // Without a closing bracket the name is the rest of the text, so the message can show it;
      // the test below returns before `at` is set from close.
      const std::string name = upper(all.substr(at + 1, close == std::string_view::npos
                                                              ? std::string_view::npos
                                                              : close - at - 1));
      const auto core = std::find_if(kCores.begin(), kCores.end(),
                                     [&](const Core& known) { return known.name == name; });
      if (close == std::string_view::npos || core == kCores.end()) {
        problem = "configuration: unknown core [" + name + "] (HE, NE, AR, KR, XE or RN)";
        return std::nullopt;
      }
      for (std::size_t i = 0; i < core->shells.size(); i += 2) {
        const std::int32_t n = core->shells[i] - '0';
        const auto l = static_cast<std::int32_t>(kShellLetters.find(core->shells[i + 1]));
        if (!add(shells, {n, l, shellCapacity(l)}, problem)) return std::nullopt;
      }
      at = close + 1;
    } else if (c == 'K' || c == 'L' || c == 'M' || c == 'N') {
      const std::int32_t n = c == 'K' ? 1 : c == 'L' ? 2 : c == 'M' ? 3 : 4;
      ++at;
      const std::optional<std::int32_t> q = occupationAt(all, at, problem);
      if (!q) return std::nullopt;
      // The letters stand for full shells only, so K takes 2, L 8, M 18 and N 32. L(8) then
      // becomes 2s and 2p.
      if (*q != 2 * n * n) {
        problem = "configuration: " + std::string(1, c) + "(" + std::to_string(*q) +
                  "): the closed shell " + std::string(1, c) + " holds " +
                  std::to_string(2 * n * n) + " electrons";
        return std::nullopt;
      }
      for (std::int32_t l = 0; l < n; ++l) {
        if (!add(shells, {n, l, shellCapacity(l)}, problem)) return std::nullopt;
      }
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t end = at;
      while (end < all.size() && std::isdigit(static_cast<unsigned char>(all[end]))) ++end;
      const std::optional<std::int32_t> n = readStrictInteger(all.substr(at, end - at));
      // A number at the end of the text gets a blank as its letter, which kShellLetters lacks, so
      // it fails below like a wrong letter.
      const char letter =
          end < all.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(all[end])))
                           : ' ';
      const std::size_t l = kShellLetters.find(letter);
      if (!n || *n > kLargestN || l == std::string_view::npos) {
        problem = "configuration: cannot read a shell at '" + std::string(all.substr(at)) + "'";
        return std::nullopt;
      }
      at = end + 1;
      const std::optional<std::int32_t> q = occupationAt(all, at, problem);
      if (!q) return std::nullopt;
      const Shell shell{*n, static_cast<std::int32_t>(l), *q};
      const std::string name = shellName(shell.n, shell.l);
      // This also refuses n = 0, since l is at least 0.
      if (shell.n <= shell.l) {
        problem = "configuration: there is no shell " + name + " (n must be above l)";
        return std::nullopt;
      }
      // Zero passes and the shell is kept, so a second 5D after 5D(0) is a repeat. The upper bound
      // keeps the unpaired count in termProblem from going negative.
      if (shell.occupation < 0 || shell.occupation > shellCapacity(shell.l)) {
        problem = "configuration: " + name + "(" + std::to_string(shell.occupation) +
                  "): a " + static_cast<char>(std::tolower(letter)) + " shell holds 0 to " +
                  std::to_string(shellCapacity(shell.l)) + " electrons";
        return std::nullopt;
      }
      if (!add(shells, shell, problem)) return std::nullopt;
    } else {
      problem = "configuration: cannot read '" + std::string(all.substr(at)) + "'";
      return std::nullopt;
    }
  }
  return shells;
}

std::optional<Term> readTerm(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  // The last character is the letter and all before it the number: 5D gives 5 and L = 2. When no
  // letter fits, the search below ends at kMaxLetteredL + 1, which leads to nullopt.
  const std::optional<std::int32_t> multiplicity = readStrictInteger(text.substr(0, text.size() - 1));
  std::int32_t L = 0;
  while (L <= kMaxLetteredL && termLetterOfL(L) != text.substr(text.size() - 1)) ++L;
  if (!multiplicity || *multiplicity < 1 || text[0] == '+' || text[0] == '-' ||
      L > kMaxLetteredL) {
    return std::nullopt;
  }
  return Term{*multiplicity, L};
}


std::string openShellsText(const std::vector<Shell>& shells) {
  std::string text;
  for (const Shell& shell : shells) {
    if (shell.occupation == 0 || shell.occupation == shellCapacity(shell.l)) continue;
    if (!text.empty()) text += ' ';
    text += shellName(shell.n, shell.l) + std::to_string(shell.occupation);
  }
  return text.empty() ? "closed shells" : text;
}

// Spin and L are upper bounds, each summed over the shells and tested by itself, so an empty
// result says only that no bound is broken. For 3D(6)4S(2) there are 8 electrons, at most 4
// unpaired and an L of at most 6, so 5D passes.
std::string termProblem(const Term& term, const std::vector<Shell>& shells) {
  std::int64_t electrons = 0;
  std::int32_t unpaired = 0;
  std::int32_t L = 0;
  for (const Shell& shell : shells) {
    electrons += shell.occupation;
    // Past half filling the holes limit the unpaired electrons: 3d6 has min(6, 10 - 6) = 4.
    unpaired += std::min(shell.occupation, shellCapacity(shell.l) - shell.occupation);
    L += largestL(shell.l, shell.occupation);
  }
  const std::string name = termSymbol(term.multiplicity, term.L);
  const std::int64_t twiceS = term.multiplicity - 1;
  if (twiceS % 2 != electrons % 2) {
    return "term " + name + ": multiplicity " + std::to_string(term.multiplicity) + " needs " +
           (electrons % 2 == 0 ? "an odd" : "an even") + " number of electrons, the configuration holds " +
           std::to_string(electrons);
  }
  if (twiceS > unpaired) {
    return "term " + name + ": multiplicity " + std::to_string(term.multiplicity) + " needs " +
           std::to_string(twiceS) + " unpaired electrons, " + openShellsText(shells) +
           " has at most " + std::to_string(unpaired);
  }
  if (term.L > L) {
    return "term " + name + ": L = " + std::to_string(term.L) + " is above " + std::to_string(L) +
           ", the largest L of " + openShellsText(shells);
  }
  return {};
}

}  // namespace stotab
