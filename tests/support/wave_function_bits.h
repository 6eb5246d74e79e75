/*
 * Walks both wave functions in a fixed order, header fields first, then each table with its terms,
 * and describes the first mismatch. Two lambdas share one result string: once it is set, later
 * comparisons leave it alone and both loops stop. Slots past mxtabs or nterms are compared too, so
 * leftovers in unused ones count as differences.
 */
#pragma once
// Compares two wave functions field by field, every table and term up to the
// capacity, doubles by their bits: the first field that differs, or "".

#include <bit>
#include <cstdint>
#include <string>

#include "model/wave_function.h"

namespace stotab::test {

inline std::string firstDifference(const WaveFunction& a, const WaveFunction& b) {
  std::string where;
  auto integer = [&](const char* name, std::int32_t x, std::int32_t y) {
    if (where.empty() && x != y) {
      where = std::string(name) + ": " + std::to_string(x) + " vs " + std::to_string(y);
    }
  };
  auto real = [&](const std::string& name, double x, double y) {
    // Comparing bits tells 0.0 from -0.0 and lets a NaN equal an identical NaN, unlike ==. The
    // printed values have six decimals and may look alike, hence the note in the message.
    if (where.empty() && std::bit_cast<std::uint64_t>(x) != std::bit_cast<std::uint64_t>(y)) {
      where = name + ": " + std::to_string(x) + " vs " + std::to_string(y) + " (bits differ)";
    }
  };
  integer("nei", a.nei, b.nei);
  integer("Z", a.Z, b.Z);
  integer("key", a.key, b.key);
  integer("Nspin", a.Nspin, b.Nspin);
  integer("Ltot", a.Ltot, b.Ltot);
  integer("mxtabs", a.mxtabs, b.mxtabs);
  for (int t = 0; t < kMaxTables && where.empty(); ++t) {
    const WfTable& x = a.tables[t];
    const WfTable& y = b.tables[t];
    const std::string table = "tables[" + std::to_string(t) + "]";
    // The temporary name lives until the call ends, and the lambda copies it.
    integer((table + ".nl").c_str(), x.nl, y.nl);
    integer((table + ".occupation").c_str(), x.occupation, y.occupation);
    real(table + ".energy", x.energy, y.energy);
    integer((table + ".nterms").c_str(), x.nterms, y.nterms);
    for (int j = 0; j < kMaxTerms && where.empty(); ++j) {
      const std::string term = table + ".terms[" + std::to_string(j) + "]";
      integer((term + ".nl").c_str(), x.terms[j].nl, y.terms[j].nl);
      real(term + ".C", x.terms[j].C, y.terms[j].C);
      real(term + ".alpha", x.terms[j].alpha, y.terms[j].alpha);
    }
  }
  return where;
}

}  // namespace stotab::test
