/*
 * Writes and reads a comment line that carries published energies as name=value words after a
 * mark. Such a line starts with c or C, so the library reader passes it over among the comments
 * after the title. Test a line with isPublishedLine before reading it: readPublishedLine drops the
 * mark by length alone and does not check it. The texts given to publishedLine are not checked
 * either, so a blank inside one would split it into two words.
 */
#include "library/published_line.h"

#include <array>
#include <vector>

#include "records/strict_number.h"
#include "records/words.h"

namespace stotab {

namespace {

// Leaves out the first letter, which may be c or C. The blank belongs to the mark, so cpublished
// does not match.
constexpr std::string_view kMark = " published";

// A multiplicity of one or more digits, then a capital letter.
bool isTermText(std::string_view term) {
  // 5D and 12S pass; D has no digit, 05D starts with 0 and 5d ends in a small letter.
  if (term.size() < 2 || term.back() < 'A' || term.back() > 'Z') return false;
  if (term[0] == '0') return false;
  for (std::size_t i = 0; i + 1 < term.size(); ++i) {
    if (term[i] < '0' || term[i] > '9') return false;
  }
  return true;
}

}  // namespace

bool isPublishedLine(std::string_view line) {
  if (line.empty() || (line[0] != 'c' && line[0] != 'C')) return false;
  const std::string_view rest = line.substr(1);
  if (rest.substr(0, kMark.size()) != kMark) return false;
  // The mark must end as a word: published2 is refused.
  return rest.size() == kMark.size() || rest[kMark.size()] == ' ' || rest[kMark.size()] == '\t';
}

std::string publishedLine(std::int32_t nei, std::string_view zz, std::int32_t key,
                          std::string_view term, std::string_view E, std::string_view T,
                          std::string_view V) {
  std::string line = "c published nei=" + std::to_string(nei);
  line.append(" zz=").append(zz);
  line.append(" key=").append(std::to_string(key));
  line.append(" term=").append(term);
  line.append(" E=").append(E);
  line.append(" T=").append(T);
  line.append(" V=").append(V);
  return line;
}

std::optional<PublishedEnergies> readPublishedLine(std::string_view line, std::string& problem) {
  static constexpr std::array<std::string_view, 7> kNames = {"nei", "zz", "key", "term",
                                                              "E",   "T",  "V"};
  // Views into the line, in the order of kNames. An empty optional means the name was not given;
  // E= with nothing after it counts as given and is left to the number reading.
  std::array<std::optional<std::string_view>, kNames.size()> values;
  const std::vector<std::string_view> list = blankSeparatedWords(line.substr(1 + kMark.size()));
  for (const std::string_view word : list) {
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    std::size_t index = 0;
    while (index < kNames.size() && kNames[index] != name) ++index;
    // Both tests are needed: without an equals sign the name is the whole word, so a bare nei
    // would be found in the list.
    if (equals == std::string_view::npos || index == kNames.size()) {
      problem = "cannot read '" + std::string(word) + "' (name=value with nei, zz, key, term, E, T, V)";
      return std::nullopt;
    }
    if (values[index]) {
      problem = std::string(name) + " given twice";
      return std::nullopt;
    }
    values[index] = word.substr(equals + 1);
  }
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (!values[i]) {
      problem = "no value of " + std::string(kNames[i]);
      return std::nullopt;
    }
  }
  // Reads the value it reports, so it may be used only after the loop above has found a value for
  // each name.
  const auto notNumber = [&](std::size_t i) {
    problem = std::string(kNames[i]) + ": not a number: " + std::string(*values[i]);
    return std::nullopt;
  };
  PublishedEnergies published;
  const std::optional<std::int32_t> nei = readStrictInteger(*values[0]);
  if (!nei) return notNumber(0);
  const std::optional<StrictReal> zz = readStrictReal(*values[1]);
  if (!zz) return notNumber(1);
  const std::optional<std::int32_t> key = readStrictInteger(*values[2]);
  if (!key) return notNumber(2);
  if (!isTermText(*values[3])) {
    problem = "term: not a term such as 5D: " + std::string(*values[3]);
    return std::nullopt;
  }
  std::array<std::optional<StrictReal>, 3> energies;
  for (std::size_t i = 0; i < energies.size(); ++i) {
    energies[i] = readStrictReal(*values[4 + i]);
    if (!energies[i]) return notNumber(4 + i);
  }
  published.nei = *nei;
  published.zz = zz->value;
  published.key = *key;
  published.term = std::string(*values[3]);
  published.E = energies[0]->value;
  published.T = energies[1]->value;
  published.V = energies[2]->value;
  published.textE = energies[0]->text;
  published.textT = energies[1]->text;
  published.textV = energies[2]->text;
  return published;
}

}  // namespace stotab
