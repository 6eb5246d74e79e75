#pragma once
// The published energies of an entry, kept in the library's comment block as
// one line each:
//
//   c published nei=26 zz=26.0 key=2 term=5D E=-1262.443664689 T=1262.443664533 V=-2524.887329222
//
// nei, zz and key name the entry (as a selection of these values loads it),
// term is the state the energies belong to (multiplicity and letter), and E,
// T and V are the published total, kinetic and potential energies in hartree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stotab {

struct PublishedEnergies {
  std::int32_t nei = 0;
  double zz = 0.0;
  std::int32_t key = 0;
  std::string term;  // "5D"
  double E = 0.0;
  double T = 0.0;
  double V = 0.0;
  // The three energies as the line writes them, for messages.
  std::string textE, textT, textV;
};

// Whether a line of the comment block is a published-energies line: "c" or
// "C" in column 1, then " published" and a blank or the end of the line.
bool isPublishedLine(std::string_view line);

// The line for these values; the texts are numbers as the strict reader
// takes them (zz "26.0", energies "-1262.443664689").
std::string publishedLine(std::int32_t nei, std::string_view zz, std::int32_t key,
                          std::string_view term, std::string_view E, std::string_view T,
                          std::string_view V);

// The values of a published-energies line, or nullopt with `problem` set
// ("no value of T", "zz: not a number: 2x").
std::optional<PublishedEnergies> readPublishedLine(std::string_view line, std::string& problem);

}  // namespace stotab
