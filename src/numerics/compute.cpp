#include "numerics/compute.h"

#include "parallel/work_pool.h"

namespace stotab {

Compute Compute::of(const EvaluationResources& resources) {
  return {resources.pool, resources.vectorCode && processorHasAvx2(), resources.shareSmallWork};
}

namespace {

// About a tenth of a second on one thread. Below it one thread is as quick
// in a run of its own (a 54-electron entry), where starting and waking the
// threads costs what they win.
constexpr std::int64_t kIntegralsWorthSharing = 1000000;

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
#if defined(__x86_64__) || defined(__i386__)
  // The compiler's runtime checks the feature bit and that the system saves
  // the 256-bit registers.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace stotab
