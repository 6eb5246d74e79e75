#include "numerics/compute.h"

#include "parallel/work_pool.h"

#if defined(__has_include)
#if __has_include(<sys/platform/x86.h>)
// The header is C: its inline functions return _Bool, which g++ takes as an
// extension and clang++ does not.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define STOTAB_GLIBC_CPU_FEATURES 1
#endif
#endif
#ifndef STOTAB_GLIBC_CPU_FEATURES
#define STOTAB_GLIBC_CPU_FEATURES 0
#endif

namespace stotab {

Compute Compute::of(const EvaluationResources& resources) {
  return {resources.pool, resources.vectorCode && processorHasAvx2(), resources.shareSmallWork};
}

namespace {

// One estimated integral (a table entry, or fifty terms of a sum) takes 35 to
// 55 ns on one thread, so this is about a quarter of a second of work. Runs of
// their own with 0.08 to 0.2 s of work were slower on every thread than on
// one: starting and waking the threads, and the few independent tables such
// entries have, cost what the threads win.
constexpr std::int64_t kIntegralsWorthSharing = 6000000;

}  // namespace

Compute Compute::forWork(std::int64_t integrals) const {
  return integrals < kIntegralsWorthSharing && !shareSmallWork ? onCaller() : *this;
}

int Compute::threads() const { return pool == nullptr ? 1 : pool->threads(); }

void Compute::forEach(std::size_t count, const std::function<void(std::size_t)>& task) const {
  if (pool == nullptr) {
    for (std::size_t i = 0; i < count; ++i) task(i);
  } else {
    pool->forEach(count, task);
  }
}

bool processorHasAvx2() {
#if (defined(__x86_64__) || defined(__i386__)) && STOTAB_GLIBC_CPU_FEATURES
  // The C library has read the processor's features at start-up, and "active"
  // means the system saves the 256-bit registers too. The compiler's own check
  // would bring a constructor that asks the processor again at every start,
  // which under a hypervisor costs a light run a tenth of its time.
  return CPU_FEATURE_ACTIVE(AVX2);
#elif defined(__x86_64__) || defined(__i386__)
  // The compiler's runtime checks the feature bit and that the system saves
  // the 256-bit registers.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace stotab
