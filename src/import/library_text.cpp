/*
 * Composes the text of a library from imported entries. importedTitle makes a title from the
 * entries and the key; importedLibrary puts the title it is given first, then the fixed comments,
 * one summary line per entry, a blank line and the entries' data. Both passes walk the entries in
 * the same order, so summaries and data correspond.
 */
#include "import/library_text.h"

#include <cstdio>

#include "library/published_line.h"
#include "model/wave_function.h"
#include "model/labels.h"

namespace stotab {

namespace {

// The comment block's description of the entries, the same for every library.
constexpr const char* kComments =
    "c Analytic Hartree-Fock wave functions (Slater-type orbitals) as published,\n"
    "c converted from the tables in which they are distributed by stotab import.\n"
    "c Entry header: nei Nspin Ltot zz key.\n"
    "c Orbital line: # occupation nl orbital-energy (hartree).\n"
    "c Term line: nl C alpha (C multiplies the normalised term r**(n-1) exp(-alpha r)).\n"
    "c nl = 10 n + l. Below, for each entry: the term and the published total (E),\n"
    "c kinetic (T) and potential (V) energies, in hartree.\n";

// Only Z and nei are set; the rest of the WaveFunction keeps its defaults.
std::string label(const ImportedEntry& entry) {
  WaveFunction wf;
  wf.Z = entry.Z;
  wf.nei = entry.nei;
  return ionLabel(wf);
}

// A value right-aligned in `width` columns, with at least one blank before it.
void field(std::string& line, const std::string& value, std::size_t width) {
  // A value as wide as its field or wider lengthens the line instead of touching its neighbour: in
  // 3 columns both "26" and "1000" get one blank.
  line.append(value.size() < width ? width - value.size() : 1, ' ').append(value);
}

std::string zzText(std::int32_t Z) { return std::to_string(Z) + ".0"; }

}  // namespace

std::string importedTitle(const std::vector<ImportedEntry>& entries, std::int32_t key) {
  const std::string end = " (key " + std::to_string(key) + ")";
  std::string title = "Published Hartree-Fock wave functions: ";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    title += (i == 0 ? "" : ", ") + label(entries[i]);
  }
  constexpr std::size_t kLongest = 80;
  // A list that would pass 80 characters with its key is cut to a count and the first and last
  // labels. The size test also returns an empty list's title here, before front() and back() need
  // an entry.
  if (title.size() + end.size() <= kLongest || entries.size() < 2) return title + end;
  return "Published Hartree-Fock wave functions of " + std::to_string(entries.size()) +
         " atoms and ions, " + label(entries.front()) + " to " + label(entries.back()) + end;
}

std::string importedLibrary(const std::vector<ImportedEntry>& entries, std::int32_t key,
                            const std::string& title) {
  std::string text = title + "\n" + kComments;
  for (const ImportedEntry& entry : entries) {
    text += publishedLine(entry.nei, zzText(entry.Z), key, entry.term, entry.E, entry.T, entry.V);
    text += '\n';
  }
  text += '\n';
  for (const ImportedEntry& entry : entries) {
    std::string header;
    field(header, std::to_string(entry.nei), 3);
    field(header, std::to_string(entry.Nspin), 3);
    field(header, std::to_string(entry.Ltot), 3);
    field(header, zzText(entry.Z), 6);
    field(header, std::to_string(key), 3);
    text += header + "\n";
    for (const ImportedOrbital& orbital : entry.orbitals) {
      std::string line = "#";
      field(line, std::to_string(orbital.occupation), 3);
      field(line, std::to_string(orbital.nl), 4);
      // The energy, like C and alpha below, is written as the text it carries, so no digits are
      // rounded here.
      field(line, orbital.energy, 16);
      text += line + "\n";
      for (const ImportedTerm& term : orbital.terms) {
        std::string row;
        field(row, std::to_string(term.nl), 4);
        field(row, term.C, 14);
        field(row, term.alpha, 14);
        text += row + "\n";
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace stotab
