#include "numerics/compute.h"

#include "parallel/work_pool.h"

namespace stotab {

Compute Compute::of(const EvaluationResources& resources) {
  return {resources.pool, resources.vectorCode && processorHasAvx2()};
}

namespace {

// A few tenths of a millisecond: below it one thread is quicker.
constexpr std::int64_t kIntegralsWorthSharing = 2000;

}  // namespace

Compute Compute::forWork(std::int64_t integrals) const {
  return integrals < kIntegralsWorthSharing ? Compute{nullptr, avx2} : *this;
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
