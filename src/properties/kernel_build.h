#pragma once
// Which build of the transforms' grid loops runs. Each loop is compiled twice:
// into a portable function and into one for AVX2 (STOTAB_AVX2, numerics/lanes.h).
// Neither uses FMA (AVX2 does not imply it, and contraction is off): each lane
// does the IEEE operations of the scalar code, so both give the same bits.

namespace stotab::properties {

enum class GridKernels { kPortable, kAvx2 };

// The AVX2 build where the processor runs it (and the compiler builds it), the
// portable one elsewhere.
GridKernels hostGridKernels();

}  // namespace stotab::properties
