/*
 * Turns the text of one atom's or ion's table into a library entry, in two stages. First the text
 * is cut into numbered lines and the Reader takes them in order into a Table: the first line, then
 * headers and energies up to the coefficients title, then one block per symmetry. A line that
 * cannot be read records its problem and throws Stop, which ends the reading. A Table read to its
 * end goes through checkTable, which compares its parts and collects problems without stopping at
 * the first broken rule. The orbitals are built only if that added nothing but warnings, and the
 * problems are sorted by line at the end.
 */
#include "import/published_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "import/configuration.h"
#include "import/element_names.h"
#include "model/wave_function.h"
#include "records/strict_number.h"
#include "records/words.h"

namespace stotab {

namespace {

// The position of a letter is its l: S is 0, D is 2, H is 5. The string serves both ways, to find
// l from a letter and to write a letter from l, so its order must not change.
constexpr std::string_view kShellLetters = "SPDFGH";

// A term line of the library holds its three values within 81 columns.
constexpr std::size_t kLongestNumber = 24;

// One line of the input. The text is a view into the caller's string, which has to outlive the
// line; the Table keeps strings of its own instead.
struct Line {
  std::int64_t number = 0;
  std::string_view text;
  std::vector<std::string_view> words;
};

// The lines that hold anything but blanks, with their numbers; LF or CR LF ends.
std::vector<Line> filledLines(std::string_view text) {
  std::vector<Line> lines;
  std::int64_t number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Counted before blank lines are dropped, so that messages give the place in the file: in a
    // text of a filled, a blank and a filled line, the two that are kept have the numbers 1 and 3.
    ++number;
    Line filled{number, line, blankSeparatedWords(line)};
    // Each line kept has at least one word. The readers below rely on this when they take words[0]
    // without a test.
    if (!filled.words.empty()) lines.push_back(std::move(filled));
    at = end + 1;
  }
  return lines;
}

// Words with every "=" a word of its own: "V =-17133.7" and "V=-17133.7" read alike.
std::vector<std::string> splitAtEquals(std::string_view text) {
  std::string spaced;
  for (char c : text) {
    if (c == '=') {
      spaced += " = ";
    } else {
      spaced += c;
    }
  }
  std::vector<std::string> list;
  // The words are copied into strings because they come from the local string spaced, which ends
  // with this function.
  for (std::string_view word : blankSeparatedWords(spaced)) list.emplace_back(word);
  return list;
}

// "3D" as n 3, l 2; nullopt for anything else.
struct Label {
  std::int32_t n = 0;
  std::int32_t l = 0;
};
std::optional<Label> readLabel(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  const std::optional<std::int32_t> n = readStrictInteger(text.substr(0, text.size() - 1));
  const std::size_t l = kShellLetters.find(text.back());
  // A sign is refused here, so "+3D" is no label. A label such as 2D, with l not below n, still
  // passes: the callers compare n and l themselves and can then report it by name.
  if (!n || *n < 1 || *n > kLargestN || text[0] == '+' || text[0] == '-' ||
      l == std::string_view::npos) {
    return std::nullopt;
  }
  return Label{*n, static_cast<std::int32_t>(l)};
}

// The way back from readLabel, in lower case: n 3 and l 2 give "3d". The l must be a position in
// kShellLetters, as it is for every l read through that string.
std::string labelText(std::int32_t n, std::int32_t l) {
  return std::to_string(n) + static_cast<char>(kShellLetters[l] - 'A' + 'a');
}

// The header lines some tables have between the first line and the energies.
enum class HeaderKind { Charge, Species, Basis, Closed, Open, OpenOccupation };
struct HeaderLine {
  HeaderKind kind;
  std::string_view words;  // the label, words separated by one blank
  std::string_view name;   // in messages
};
// No label begins with all the words of another, so the prefix match in headerLine fits one row at
// most. A new label has to keep to that, or the order of the rows starts to matter.
constexpr std::array<HeaderLine, 6> kHeaderLines = {{
    {HeaderKind::Charge, "CHARGE", "CHARGE"},
    {HeaderKind::Species, "SYMMETRY SPECIES", "SYMMETRY SPECIES"},
    {HeaderKind::Basis, "NUMBER OF BASIS FUNCTIONS", "NUMBER OF BASIS FUNCTIONS"},
    {HeaderKind::Closed, "NUMBER OF CLOSED SHELLS", "NUMBER OF CLOSED SHELLS"},
    {HeaderKind::Open, "NUMBER OF OPEN SHELLS", "NUMBER OF OPEN SHELLS"},
    {HeaderKind::OpenOccupation, "OPEN SHELL OCCUPATION NUMBER", "OPEN SHELL OCCUPATION NUMBER"},
}};

// A number with its line, since the checks that compare it run after all lines are read. The value
// serves the arithmetic; the text shows how many digits were given and is what the entry receives.
struct Number {
  StrictReal real;
  std::int64_t line = 0;
};

// The orbitals are the columns of the block: energies[k] and the coefficients[k] of each basis
// function belong to orbitals[k]. Reader::blocks stops on a line with another number of values, so
// that orbitalsOf can index them all with the same k.
struct Block {
  std::int64_t line = 0;  // the symmetry line
  std::int32_t l = 0;
  std::vector<Label> orbitals;
  std::vector<std::string> energies;
  struct Basis {
    std::int64_t line = 0;
    Label label;
    std::string alpha;
    std::vector<std::string> coefficients;
  };
  std::vector<Basis> basis;
};

// One header line of counts. values[s] belongs to the symmetry species at position s, which
// checkTable settles later, because the species line may come after this one.
struct Counts {
  std::int64_t line = 0;
  std::vector<std::int32_t> values;
};

// What the file says, as read; the rules between its parts are checked after.
struct Table {
  std::int64_t firstLine = 0;
  std::string name;  // the element's name, as written
  std::int32_t charge = 0;
  std::vector<Shell> shells;
  Term term;
  std::string termText;
  std::optional<Number> chargeValue;
  // Zero means that the file has no such line, as line numbers start at 1. The list itself cannot
  // tell this, since a species line may be given with nothing after its label.
  std::int64_t speciesLine = 0;
  std::vector<std::int32_t> species;  // l of each, in the order given
  std::map<HeaderKind, Counts> counts;
  std::map<std::string, Number> energies;  // "E", "T", "V", "V/T"
  std::vector<Block> blocks;
};

// A broken rule: the reading of the file stops at the first one that leaves
// nothing sure to read on.
struct Stop {};

// Reads the lines into a Table and records what is wrong. After problem() the caller goes on;
// stop() records and throws, for places where the following lines could no longer be understood.
// The problem list belongs to the caller, so what was recorded outlives the throw.
class Reader {
 public:
  explicit Reader(std::vector<ImportProblem>& problems) : problems_(problems) {}

  void problem(std::int64_t line, std::string message) {
    problems_.push_back({line, std::move(message), false});
  }
  [[noreturn]] void stop(std::int64_t line, std::string message) {
    problem(line, std::move(message));
    throw Stop{};
  }

  StrictReal real(const Line& line, std::string_view text, std::string_view what) {
    std::optional<StrictReal> value = readStrictReal(text);
    if (!value) stop(line.number, std::string(what) + " is not a number: " + std::string(text));
    // The length is taken from the strict reader's own text and not from the file's, because that
    // text is what is passed on to the entry.
    if (value->text.size() > kLongestNumber) {
      stop(line.number, std::string(what) + " " + std::string(text) + " is longer than the " +
                            std::to_string(kLongestNumber) +
                            " characters a number may take in a library line");
    }
    return std::move(*value);
  }

  // Takes the line apart from both ends. For one that starts with "IRON+" and ends with ", 6D",
  // the name is IRON, the charge 1 and the term 6D; what lies between the sign and the last comma
  // goes to readConfiguration.
  void firstLine(const Line& line, Table& table) {
    table.firstLine = line.number;
    std::string_view text = line.text;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
    if (end == 0) stop(line.number, "the first line does not start with the element's name");
    table.name.assign(text.substr(0, end));
    for (char& c : table.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text.remove_prefix(end);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      table.charge = text.front() == '+' ? 1 : -1;
      text.remove_prefix(1);
    }
    // A blank must follow the name and its sign. "IRON++" or "IRON2+" therefore stops here and its
    // rest is not taken for the start of the configuration. A line that ends here passes this test
    // and stops at the comma below.
    if (!text.empty() && text.front() != ' ' && text.front() != '\t') {
      stop(line.number, "cannot read the charge of " + table.name + " from '" +
                            std::string(text.substr(0, text.find(' '))) +
                            "' (a + or - after the name, for ions of charge 1)");
    }
    // The last comma is the one that counts, so any earlier comma stays in the part handed to
    // readConfiguration.
    const std::size_t comma = text.rfind(',');
    if (comma == std::string_view::npos) {
      stop(line.number, "no term after a comma at the end of the first line (\", 5D\")");
    }
    std::string problem;
    std::optional<std::vector<Shell>> shells = readConfiguration(text.substr(0, comma), problem);
    if (!shells) stop(line.number, problem);
    table.shells = std::move(*shells);
    const std::vector<std::string_view> term = blankSeparatedWords(text.substr(comma + 1));
    // The term has to be a single word: blanks around "5D" do no harm, but "5 D" is two words and
    // is refused.
    const std::optional<Term> read = term.size() == 1 ? readTerm(term[0]) : std::nullopt;
    if (!read) {
      stop(line.number, "cannot read the term after the comma: '" +
                            std::string(text.substr(comma + 1)) + "' (a multiplicity and a letter, 5D)");
    }
    table.term = *read;
    table.termText.assign(term[0]);
  }

  // A header line; false when the line is none.
  bool headerLine(const Line& line, Table& table) {
    const std::vector<std::string> words = splitAtEquals(line.text);
    for (const HeaderLine& header : kHeaderLines) {
      const std::vector<std::string_view> label = blankSeparatedWords(header.words);
      if (words.size() < label.size() ||
          !std::equal(label.begin(), label.end(), words.begin())) {
        continue;
      }
      // What follows the label: "CHARGE=26" leaves "=" and "26", and "NUMBER OF CLOSED SHELLS 3 2"
      // leaves "3" and "2". CHARGE is the one label that requires the "="; in the other lines it
      // is refused as a value.
      std::vector<std::string> values(words.begin() + static_cast<std::ptrdiff_t>(label.size()),
                                      words.end());
      const std::string name(header.name);
      if (header.kind == HeaderKind::Charge) {
        if (table.chargeValue) stop(line.number, "CHARGE is given twice");
        if (values.size() != 2 || values[0] != "=") {
          stop(line.number, "CHARGE: one value after \"=\" expected");
        }
        table.chargeValue = Number{real(line, values[1], "CHARGE"), line.number};
      } else if (header.kind == HeaderKind::Species) {
        if (table.speciesLine != 0) stop(line.number, name + " is given twice");
        table.speciesLine = line.number;
        for (const std::string& value : values) {
          const std::size_t l = kShellLetters.find(value);
          // The size is tested too because find looks for a substring: "SP" would be found at
          // position 0 and pass for S.
          if (value.size() != 1 || l == std::string_view::npos) {
            stop(line.number, name + ": '" + value + "' is not a symmetry (S, P, D, F, G, H)");
          }
          table.species.push_back(static_cast<std::int32_t>(l));
        }
      } else {
        if (table.counts.count(header.kind) != 0) stop(line.number, name + " is given twice");
        Counts counts{line.number, {}};
        for (const std::string& value : values) {
          const std::optional<std::int32_t> count = readStrictInteger(value);
          if (!count || *count < 0) {
            stop(line.number, name + ": '" + value + "' is not a count");
          }
          counts.values.push_back(*count);
        }
        table.counts[header.kind] = std::move(counts);
      }
      return true;
    }
    return false;
  }

  // "E = x", "T = x V = y V/T = z"; false when the line is none.
  bool energyLine(const Line& line, Table& table) {
    const std::vector<std::string> words = splitAtEquals(line.text);
    static constexpr std::array<std::string_view, 4> kNames = {"E", "T", "V", "V/T"};
    // The first word alone decides whether this is an energy line. From then on anything that does
    // not fit stops the reading, and the line is not offered to another reader.
    if (std::find(kNames.begin(), kNames.end(), words[0]) == kNames.end()) return false;
    // The words go in threes of name, "=" and value: "T=5 V=-10 V/T=-2" becomes nine words, read
    // at i = 0, 3 and 6. The test of i + 2 comes before words[i + 1] is looked at, so a line cut
    // short is reported without reading past its end.
    for (std::size_t i = 0; i < words.size(); i += 3) {
      if (std::find(kNames.begin(), kNames.end(), words[i]) == kNames.end() ||
          i + 2 >= words.size() || words[i + 1] != "=") {
        stop(line.number, "cannot read the energies from '" + std::string(line.text) +
                              "' (E =, T =, V =, V/T = and a value each)");
      }
      // The map is that of the whole table, so a name repeated on a later line is caught as well
      // as one repeated on the same line.
      if (table.energies.count(words[i]) != 0) stop(line.number, words[i] + " is given twice");
      table.energies[words[i]] = Number{real(line, words[i + 2], words[i]), line.number};
    }
    return true;
  }

  // Reads blocks from line index at to the end of the file. Each is a symmetry line, a
  // BASIS/ORB.ENERGY line, an optional CUSP line and one or more basis function lines. The index
  // moves past a line only once it is known to belong to the current block.
  void blocks(const std::vector<Line>& lines, std::size_t at, Table& table) {
    while (at < lines.size()) {
      const Line& symmetry = lines[at++];
      const std::size_t l = kShellLetters.find(symmetry.words[0]);
      if (symmetry.words[0].size() != 1 || l == std::string_view::npos) {
        stop(symmetry.number, "a symmetry line (S, P, D, F with the orbitals' names) expected, "
                              "not '" + std::string(symmetry.words[0]) + "'");
      }
      Block block;
      block.line = symmetry.number;
      block.l = static_cast<std::int32_t>(l);
      const std::string letter(symmetry.words[0]);
      // One block per l is a rule the later code depends on: checkTable and orbitalsOf look blocks
      // up by l, and a second one would be passed over or would give an orbital twice.
      for (const Block& earlier : table.blocks) {
        if (earlier.l == block.l) {
          stop(symmetry.number, "a second " + letter + " block (the first at line " +
                                    std::to_string(earlier.line) + ")");
        }
      }
      if (symmetry.words.size() < 2) stop(symmetry.number, "the " + letter + " block names no orbital");
      for (std::size_t i = 1; i < symmetry.words.size(); ++i) {
        const std::optional<Label> orbital = readLabel(symmetry.words[i]);
        if (!orbital || orbital->l != block.l || orbital->n <= orbital->l) {
          stop(symmetry.number, "'" + std::string(symmetry.words[i]) + "' is not an orbital of the " +
                                    letter + " block");
        }
        for (const Label& earlier : block.orbitals) {
          if (earlier.n == orbital->n) {
            stop(symmetry.number, std::string(symmetry.words[i]) + " is named twice");
          }
        }
        block.orbitals.push_back(*orbital);
      }
      const std::size_t count = block.orbitals.size();
      // Reads the next line if it starts with the given name, and otherwise returns false and
      // leaves the line for the next reader. It needs one value per orbital, so with two orbitals
      // the line has three words. Only the orbital energies are stored; CUSP values just have to
      // be numbers.
      const auto valuesLine = [&](std::string_view name) {
        if (at >= lines.size() || lines[at].words[0] != name) return false;
        const Line& line = lines[at++];
        if (line.words.size() != count + 1) {
          stop(line.number, std::string(name) + " holds " + std::to_string(line.words.size() - 1) +
                                " values, the " + letter + " block has " + std::to_string(count) +
                                (count == 1 ? " orbital" : " orbitals"));
        }
        for (std::size_t i = 1; i < line.words.size(); ++i) {
          const StrictReal value = real(line, line.words[i], name);
          if (name == "BASIS/ORB.ENERGY") block.energies.push_back(value.text);
        }
        return true;
      };
      if (!valuesLine("BASIS/ORB.ENERGY")) {
        stop(at < lines.size() ? lines[at].number : symmetry.number,
             "BASIS/ORB.ENERGY with the orbital energies expected after the " + letter +
                 " block's orbitals");
      }
      // The result is dropped on purpose, as a block may do without this line.
      valuesLine("CUSP");
      while (at < lines.size()) {
        const Line& line = lines[at];
        const std::optional<Label> label = readLabel(line.words[0]);
        // The first word that is no label ends the block. The next symmetry line does so because a
        // single letter is too short for readLabel. Any other line also ends it here, and is then
        // refused at the top of the outer loop.
        if (!label) break;
        ++at;
        if (label->l != block.l || label->n <= label->l) {
          stop(line.number, "basis function " + std::string(line.words[0]) + " in the " + letter +
                                " block");
        }
        if (line.words.size() != count + 2) {
          // A line with the label alone has one word, and 1 - 2 would wrap round in an unsigned
          // type, so the message takes 0 in that case.
          const std::size_t given = line.words.size() >= 2 ? line.words.size() - 2 : 0;
          stop(line.number, "basis function " + std::string(line.words[0]) + " holds " +
                                std::to_string(given) + (given == 1 ? " coefficient" : " coefficients") +
                                ", the " + letter + " block has " + std::to_string(count) +
                                (count == 1 ? " orbital" : " orbitals"));
        }
        Block::Basis basis;
        basis.line = line.number;
        basis.label = *label;
        const StrictReal alpha = real(line, line.words[1], "the exponent");
        // Written as a negation so that a value that is not a number would be refused too.
        if (!(alpha.value > 0.0)) {
          stop(line.number, "the exponent " + alpha.text + " is not positive");
        }
        basis.alpha = alpha.text;
        for (std::size_t i = 2; i < line.words.size(); ++i) {
          basis.coefficients.push_back(real(line, line.words[i], "a coefficient").text);
        }
        block.basis.push_back(std::move(basis));
      }
      if (block.basis.empty()) {
        stop(at < lines.size() ? lines[at].number : symmetry.number,
             "the " + letter + " block has no basis function");
      }
      // Each orbital of the block is expanded in the block's whole basis, so the number of basis
      // functions is also the number of terms of each library orbital.
      if (block.basis.size() > static_cast<std::size_t>(kMaxTerms)) {
        stop(block.line, "the " + letter + " block has " + std::to_string(block.basis.size()) +
                             " basis functions; a library orbital holds at most " +
                             std::to_string(kMaxTerms) + " terms");
      }
      table.blocks.push_back(std::move(block));
    }
  }

 private:
  std::vector<ImportProblem>& problems_;
};

constexpr std::string_view kCoefficientsLine = "ORBITAL ENERGIES AND EXPANSION COEFFICIENTS";

Table readTable(const std::vector<Line>& lines, Reader& reader) {
  Table table;
  if (lines.empty()) reader.stop(1, "the file is empty");
  reader.firstLine(lines[0], table);
  std::size_t at = 1;
  for (; at < lines.size(); ++at) {
    const Line& line = lines[at];
    std::string joined;
    // The words are joined by one blank before the comparison, so the spacing of the coefficients
    // title in the file does not matter.
    for (std::string_view word : line.words) joined.append(joined.empty() ? "" : " ").append(word);
    if (joined == kCoefficientsLine) break;
    // Header lines and energies may come in any order and mixed, since each reader recognises its
    // own by the first words.
    if (reader.headerLine(line, table) || reader.energyLine(line, table)) continue;
    reader.stop(line.number, "cannot read '" + joined + "' (a header line, the energies or " +
                                 std::string(kCoefficientsLine) + " expected)");
  }
  if (at == lines.size()) {
    reader.stop(lines.back().number, "the file ends before " + std::string(kCoefficientsLine));
  }
  // V/T may be left out, but these three are required: checkTable fetches them with at(), which
  // would throw if one were absent.
  for (std::string_view name : {"E", "T", "V"}) {
    if (table.energies.count(std::string(name)) == 0) {
      reader.stop(lines[at].number, "no " + std::string(name) + " = before the coefficients");
    }
  }
  reader.blocks(lines, at + 1, table);
  if (table.blocks.empty()) reader.stop(lines[at].number, "no orbital block follows");
  return table;
}

// Half a unit in the last digit the number is written with.
double halfUnit(const std::string& text) {
  const std::size_t point = text.find('.');
  const std::size_t e = text.find('E');
  const std::size_t end = e == std::string::npos ? text.size() : e;
  const int decimals = point == std::string::npos || point > end ? 0 : static_cast<int>(end - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
  return 0.5 * std::pow(10.0, exponent - decimals);
}

// The rules between the parts of the table: electrons, charge, term, header
// counts, orbitals, energies.
void checkTable(const Table& table, Reader& reader, std::vector<ImportProblem>& problems,
                ImportedEntry& entry) {
  const std::int64_t first = table.firstLine;
  const NamedElement element = elementNamed(table.name);
  if (element.Z == 0) {
    reader.problem(first, element.ambiguous
                              ? table.name + " is near the names of several elements"
                              : "no element is named " + table.name);
    // Without Z neither the electron count nor the charge can be judged, so the other checks are
    // left out. The problem just recorded keeps the entry from being returned.
    return;
  }
  if (!element.exact) {
    // Recorded as a warning, which readPublishedTable does not count as a broken rule: the entry
    // is still made, with the element that was recognised.
    problems.push_back({first, "element name " + table.name + " read as " + std::string(element.name),
                        true});
  }
  entry.Z = element.Z;
  // The charge is taken off, so Fe+ has 26 - 1 = 25 electrons and H- has 1 + 1 = 2.
  entry.nei = element.Z - table.charge;
  std::int64_t electrons = 0;
  for (const Shell& shell : table.shells) electrons += shell.occupation;
  const std::string ion = std::string(element.name) +
                          (table.charge > 0 ? "+" : table.charge < 0 ? "-" : "");
  // The term is judged only when the electron count is right, so a wrong configuration does not
  // bring a second message about its term.
  if (electrons != entry.nei) {
    reader.problem(first, "the configuration holds " + std::to_string(electrons) +
                              " electrons, " + ion + " has " + std::to_string(entry.nei) +
                              " (Z " + std::to_string(element.Z) + ")");
  } else if (const std::string problem = termProblem(table.term, table.shells); !problem.empty()) {
    reader.problem(first, problem);
  }
  entry.Nspin = table.term.multiplicity;
  entry.Ltot = table.term.L;
  entry.term = table.termText;
  if (table.chargeValue && table.chargeValue->real.value != element.Z) {
    reader.problem(table.chargeValue->line, "CHARGE = " + table.chargeValue->real.text +
                                                " is not the nuclear charge of " +
                                                std::string(element.name) + ", " +
                                                std::to_string(element.Z));
  }

  // The header counts, one column per symmetry species (or per block).
  std::vector<std::int32_t> species = table.species;
  if (table.speciesLine == 0) {
    // With no species line, the columns of the counts are taken to follow the blocks in file
    // order.
    for (const Block& block : table.blocks) species.push_back(block.l);
  } else {
    std::string given, found;
    for (std::int32_t l : table.species) given += kShellLetters[l];
    for (const Block& block : table.blocks) found += kShellLetters[block.l];
    // The order is compared as well as the letters: "SP" does not match blocks given as P and then
    // S.
    if (given != found) {
      reader.problem(table.speciesLine, "SYMMETRY SPECIES lists " + std::string(given.empty() ? "none" : given) +
                                            ", the file's blocks are " + found);
    }
  }
  for (const HeaderLine& header : kHeaderLines) {
    const auto counts = table.counts.find(header.kind);
    if (counts == table.counts.end()) continue;
    const std::string name(header.name);
    if (counts->second.values.size() != species.size()) {
      reader.problem(counts->second.line, name + " gives " + std::to_string(counts->second.values.size()) +
                                              " counts for " + std::to_string(species.size()) +
                                              " symmetry species");
      continue;
    }
    for (std::size_t s = 0; s < species.size(); ++s) {
      const std::int32_t l = species[s];
      const std::int32_t value = counts->second.values[s];
      std::int32_t expected = 0;
      std::string what;
      const auto open = table.counts.find(HeaderKind::Open);
      switch (header.kind) {
        case HeaderKind::Basis: {
          const auto block = std::find_if(table.blocks.begin(), table.blocks.end(),
                                          [&](const Block& b) { return b.l == l; });
          expected = block == table.blocks.end() ? 0 : static_cast<std::int32_t>(block->basis.size());
          what = "basis functions in the block";
          break;
        }
        case HeaderKind::Closed:
          for (const Shell& shell : table.shells) {
            expected += shell.l == l && shell.occupation == shellCapacity(l) ? 1 : 0;
          }
          what = "closed shells in the configuration";
          break;
        case HeaderKind::Open:
          for (const Shell& shell : table.shells) {
            expected += shell.l == l && shell.occupation > 0 && shell.occupation < shellCapacity(l);
          }
          what = "open shells in the configuration";
          break;
        case HeaderKind::OpenOccupation: {
          // Read only where the symmetry has open shells: each of them holds that many.
          if (open != table.counts.end() && open->second.values.size() == species.size() &&
              open->second.values[s] == 0) {
            // Inside the switch, continue goes on with the next species of the loop around it, so
            // the comparison below is skipped for this column.
            continue;
          }
          bool any = false;
          for (const Shell& shell : table.shells) {
            if (shell.l != l || shell.occupation == 0 || shell.occupation == shellCapacity(l)) continue;
            // A shell that differs from the header's value replaces what was expected, and one
            // that agrees does not, so a mismatch is kept. With open shells of 5 and 1 electrons
            // and the value 1, expected stays 5; with the value 5 it becomes 1. Both are reported.
            if (!any || shell.occupation != value) expected = shell.occupation;
            any = true;
          }
          if (!any) continue;
          what = "electrons in the open shell";
          break;
        }
        default: continue;
      }
      if (value != expected) {
        reader.problem(counts->second.line, name + ": " + std::to_string(value) + " for " +
                                                kShellLetters[l] + ", but there are " +
                                                std::to_string(expected) + " " + what);
      }
    }
  }

  // Every occupied shell an orbital of its block, every orbital of a block a shell.
  for (const Shell& shell : table.shells) {
    const auto block = std::find_if(table.blocks.begin(), table.blocks.end(),
                                    [&](const Block& b) { return b.l == shell.l; });
    const bool present =
        block != table.blocks.end() &&
        std::any_of(block->orbitals.begin(), block->orbitals.end(),
                    [&](const Label& orbital) { return orbital.n == shell.n; });
    // A shell written with no electrons needs no orbital. The opposite check below has no such
    // exception: each orbital of a block must be listed in the configuration, if only with
    // occupation 0.
    if (present || shell.occupation == 0) continue;
    const std::string name = labelText(shell.n, shell.l) + std::to_string(shell.occupation);
    if (block == table.blocks.end()) {
      reader.problem(first, "the configuration's " + name + " has no " +
                                std::string(1, kShellLetters[shell.l]) + " block");
    } else {
      reader.problem(block->line, "the configuration's " + name + " is not an orbital of the " +
                                      std::string(1, kShellLetters[shell.l]) + " block");
    }
  }
  std::size_t orbitals = 0;
  for (const Block& block : table.blocks) {
    for (const Label& orbital : block.orbitals) {
      ++orbitals;
      const bool listed = std::any_of(table.shells.begin(), table.shells.end(), [&](const Shell& s) {
        return s.n == orbital.n && s.l == orbital.l;
      });
      if (!listed) {
        reader.problem(block.line, "orbital " + labelText(orbital.n, orbital.l) +
                                       " of the block is not in the configuration");
      }
    }
  }
  if (orbitals > static_cast<std::size_t>(kMaxTables)) {
    reader.problem(table.blocks.front().line, std::to_string(orbitals) +
                                                  " orbitals; a library entry holds at most " +
                                                  std::to_string(kMaxTables));
  }

  // The energies agree with each other to the digits they are written with.
  const Number& E = table.energies.at("E");
  const Number& T = table.energies.at("T");
  const Number& V = table.energies.at("V");
  const double sum = T.real.value + V.real.value;
  const double slack = 1e-15 * (std::fabs(T.real.value) + std::fabs(V.real.value));
  // Each figure may be off by half a unit of its last digit, and the allowances add up. With T =
  // 50.25, V = -100.75 and E = -50.5 they come to 0.005 + 0.005 + 0.05 = 0.06, so E = -50.6, which
  // is 0.1 away, would be reported. The slack covers the rounding of the doubles themselves.
  if (std::fabs(E.real.value - sum) >
      halfUnit(E.real.text) + halfUnit(T.real.text) + halfUnit(V.real.text) + slack) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", sum);
    reader.problem(E.line, "E = " + E.real.text + " is not T + V = " + text);
  }
  // Tested before the ratio, so that the division by T below is reached only with a positive T.
  if (T.real.value <= 0.0) {
    reader.problem(T.line, "the kinetic energy T = " + T.real.text + " is not positive");
  } else if (const auto ratio = table.energies.find("V/T"); ratio != table.energies.end()) {
    const double quotient = V.real.value / T.real.value;
    // The error of a quotient is its size times the sum of the relative errors of V and T, to
    // which the rounding of the written ratio is added. For V = -100.75 and T = 50.25, with V/T
    // written as -2.005, this gives about 0.0005 + 0.0003 = 0.0008.
    const double tolerance =
        halfUnit(ratio->second.real.text) +
        std::fabs(quotient) * (halfUnit(V.real.text) / std::fabs(V.real.value) +
                               halfUnit(T.real.text) / std::fabs(T.real.value)) +
        1e-15;
    if (!(std::fabs(ratio->second.real.value - quotient) <= tolerance)) {
      char text[64];
      std::snprintf(text, sizeof text, "%.9f", quotient);
      reader.problem(ratio->second.line,
                     "V/T = " + ratio->second.real.text + " is not V / T = " + text);
    }
  }
  // The texts are passed on rather than the values, so that the entry shows the energies with the
  // digits they were read with.
  entry.E = E.real.text;
  entry.T = T.real.text;
  entry.V = V.real.text;
}

// The orbitals of the configuration by n, then l, each on its block's whole basis.
std::vector<ImportedOrbital> orbitalsOf(const Table& table) {
  std::vector<ImportedOrbital> orbitals;
  std::vector<Shell> shells = table.shells;
  std::sort(shells.begin(), shells.end(),
            [](const Shell& a, const Shell& b) { return a.n != b.n ? a.n < b.n : a.l < b.l; });
  for (const Shell& shell : shells) {
    for (const Block& block : table.blocks) {
      if (block.l != shell.l) continue;
      for (std::size_t k = 0; k < block.orbitals.size(); ++k) {
        if (block.orbitals[k].n != shell.n) continue;
        ImportedOrbital orbital;
        // n and l share one number: 3d is 10 * 3 + 2 = 32. The basis functions below are coded in
        // the same way.
        orbital.nl = 10 * shell.n + shell.l;
        orbital.occupation = shell.occupation;
        orbital.energy = block.energies[k];
        for (const Block::Basis& basis : block.basis) {
          orbital.terms.push_back({10 * basis.label.n + basis.label.l, basis.coefficients[k], basis.alpha});
        }
        orbitals.push_back(std::move(orbital));
      }
    }
  }
  return orbitals;
}

}  // namespace

TableRead readPublishedTable(std::string_view text) {
  TableRead read;
  Reader reader(read.problems);
  try {
    const Table table = readTable(filledLines(text), reader);
    ImportedEntry entry;
    // Marks where the problems of checkTable begin. Only those after it decide whether the entry
    // is kept, and warnings among them do not count.
    const std::size_t before = read.problems.size();
    checkTable(table, reader, read.problems, entry);
    const bool broken = std::any_of(read.problems.begin() + static_cast<std::ptrdiff_t>(before),
                                    read.problems.end(),
                                    [](const ImportProblem& p) { return !p.warning; });
    if (!broken) {
      entry.orbitals = orbitalsOf(table);
      read.entry = std::move(entry);
    }
  } catch (const Stop&) {
  }
  // The checks follow the rules and not the lines, so their problems come out of line order. The
  // stable sort keeps those of one line in the order they were found.
  std::stable_sort(read.problems.begin(), read.problems.end(),
                   [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
  return read;
}

}  // namespace stotab
