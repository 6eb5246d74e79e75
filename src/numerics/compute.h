#pragma once
// How the stages of an evaluation share out their work: on the threads of a
// pool or on the caller's, and with the portable or the AVX2 kernels.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "numerics/evaluation.h"

namespace stotab {

struct Compute {
  WorkPool* pool = nullptr;
  bool avx2 = false;  // the AVX2 kernels: asked for, and the processor has AVX2
  bool shareSmallWork = false;

  static Compute of(const EvaluationResources& resources);

  int threads() const;

  // This, for work that takes about as long as `integrals` radial integrals of
  // the tables; without the pool when that is too little to pay for sharing
  // it out (or for starting the threads), unless shareSmallWork.
  Compute forWork(std::int64_t integrals) const;

  // This without the pool.
  Compute onCaller() const { return {nullptr, avx2, shareSmallWork}; }

  // task(0) .. task(count - 1): on the pool when there is one, otherwise in
  // increasing order on the caller.
  void forEach(std::size_t count, const std::function<void(std::size_t)>& task) const;
};

// Whether this processor (and the system, which must save the wide registers)
// runs AVX2 code.
bool processorHasAvx2();

}  // namespace stotab
