#pragma once
// Hand-built wave functions and evaluations for the report tests, and the
// records of a written text.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/wave_function.h"
#include "numerics/evaluation.h"

namespace stotab::test {

struct Orbital {
  std::int32_t nl = 0;
  std::int32_t occupation = 0;
  double energy = 0.0;
  std::initializer_list<StoTerm> terms;
};

struct Atom {
  std::int32_t nei = 0;
  std::int32_t Z = 0;
  std::int32_t key = 0;
  std::int32_t Nspin = 0;
  std::int32_t Ltot = 0;
};

inline std::unique_ptr<WaveFunction> makeWaveFunction(const Atom& atom,
                                                      std::initializer_list<Orbital> orbitals) {
  auto wf = std::make_unique<WaveFunction>();
  wf->nei = atom.nei;
  wf->Z = atom.Z;
  wf->key = atom.key;
  wf->Nspin = atom.Nspin;
  wf->Ltot = atom.Ltot;
  for (const Orbital& orbital : orbitals) {
    WfTable& table = wf->tables[static_cast<std::size_t>(wf->mxtabs++)];
    table.nl = orbital.nl;
    table.occupation = orbital.occupation;
    table.energy = orbital.energy;
    for (const StoTerm& term : orbital.terms) table.terms[static_cast<std::size_t>(table.nterms++)] = term;
  }
  return wf;
}

// n orbitals 1s, 2s, ... (nl 10, 20, ...), each with one term.
inline std::unique_ptr<WaveFunction> sOrbitals(const Atom& atom, int n) {
  auto wf = makeWaveFunction(atom, {});
  for (int i = 0; i < n; ++i) {
    WfTable& table = wf->tables[static_cast<std::size_t>(i)];
    table.nl = 10 * (i + 1);
    table.occupation = 2;
    table.energy = -1.0 - i;
    table.nterms = 1;
    table.terms[0] = {10, 0.5 + 0.01 * i, 1.25};
  }
  wf->mxtabs = n;
  return wf;
}

inline std::unique_ptr<Evaluation> makeEvaluation() { return std::make_unique<Evaluation>(); }

// The records of a file: its text split at every CR LF (the last one ends the
// last record).
inline std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    result.push_back(text.substr(start, end - start));
  }
  if (start != text.size()) result.push_back(text.substr(start) + "<no CR LF>");
  return result;
}

}  // namespace stotab::test
