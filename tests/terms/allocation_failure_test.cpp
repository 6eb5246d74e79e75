// Memory that runs out while the term energies are derived is the caller's
// failure: it leaves as std::bad_alloc, never as a reason of the term (which a
// check would report as a finding about the data). Every allocation of the
// derivation is made to fail in turn.

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "terms/term_energy.h"

namespace {

// Allocations the replaced operator new still grants; below zero, all.
std::atomic<long> allocationsLeft{-1};

}  // namespace

// Every form of new and delete that is not over-aligned is replaced, so that
// none of them pairs with a runtime's own (a sanitizer's, say).
void* operator new(std::size_t size) {
  if (allocationsLeft.load() >= 0 && allocationsLeft.fetch_sub(1) <= 0) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
// g++ takes the replaced pairs for a mismatch of new and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace stotab {
namespace {

// Carbon's 1s2 2s2 2p2 3P, one term per shell: open-shell coefficients to derive.
WaveFunction carbon() {
  WaveFunction wf;
  wf.Z = 6;
  wf.Nspin = 3;
  wf.Ltot = 1;
  wf.mxtabs = 3;
  const int shells[3][3] = {{10, 2, 10}, {20, 2, 20}, {21, 2, 21}};
  const double alphas[3] = {5.7, 1.6, 1.5};
  for (int i = 0; i < 3; ++i) {
    WfTable& t = wf.tables[i];
    t.nl = shells[i][0];
    t.occupation = shells[i][1];
    t.nterms = 1;
    t.terms[0] = {shells[i][2], 1.0, alphas[i]};
  }
  return wf;
}

TEST(TermEnergyMemory, EveryFailedAllocationLeavesAsBadAlloc) {
  const WaveFunction wf = carbon();
  const TermEnergies reference = computeTermEnergies(wf);
  ASSERT_TRUE(reference.total.has_value()) << reference.reason;
  bool completed = false;
  for (long granted = 0; granted < 1'000'000 && !completed; ++granted) {
    TermCoefficientCache cache;  // a fresh one: each run derives the coefficients again
    bool failed = false;
    TermEnergies energies;
    allocationsLeft.store(granted);
    try {
      energies = computeTermEnergies(wf, &cache);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    allocationsLeft.store(-1);
    if (failed) continue;
    SCOPED_TRACE("allocations granted: " + std::to_string(granted));
    EXPECT_EQ(energies.reason, reference.reason);
    ASSERT_TRUE(energies.total.has_value());
    EXPECT_EQ(*energies.total, *reference.total);
    completed = true;
  }
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace stotab
