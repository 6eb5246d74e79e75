#pragma once
// The header of one library entry and the test whether it is the selected one.

#include <cstdint>

#include "model/wave_function.h"

namespace stotab {

// The five header values of an entry, in file order.
struct EntryHeader {
  std::int32_t nei = 0;
  std::int32_t Nspin = 0;
  std::int32_t Ltot = 0;
  double zz = 0.0;
  std::int32_t key = 0;
};

// How far the ratio of an entry's charge to the selection's may be from 1: the
// binary32 value nearest to 0.01, widened to double (0.009999999776482582).
inline constexpr double kChargeTolerance = static_cast<double>(0.01f);

// True when the header has the selection's nei and key and a charge within
// about one per cent of the selection's.
bool entryMatches(const EntryHeader& header, const AtomSelection& selection);

}  // namespace stotab
