/*
 * Chooses the AVX2 loops when both the compiler built them and the processor runs them.
 */
#include "properties/kernel_build.h"

#include "numerics/compute.h"
#include "numerics/lanes.h"

namespace stotab::properties {

GridKernels hostGridKernels() {
  return STOTAB_HAS_AVX2_BUILD && processorHasAvx2() ? GridKernels::kAvx2 : GridKernels::kPortable;
}

}  // namespace stotab::properties
