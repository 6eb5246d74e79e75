#pragma once
// Four doubles side by side, for kernels that run the same operations on four
// lanes. Every operator works lane by lane with the IEEE operation of the
// scalar code, so each lane has the bits the scalar code would give. In a
// function built for AVX2 the four lanes are one 256-bit register; elsewhere
// the compiler splits them into two 128-bit ones.
//
// A kernel is written once as an always-inline body and compiled twice, into
// a plain function and into one marked STOTAB_AVX2; the caller picks one at
// run time. The body must be inlined whole into each, so that no value of
// this type crosses a call between code built for different processors.

#include <cstring>

// The compilers warn that passing this type by value depends on AVX being
// enabled; it never crosses a call between differently built code (see above).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace stotab {

inline constexpr int kLanes = 4;

using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));

#define STOTAB_LANES_INLINE [[gnu::always_inline]] inline
#if defined(__x86_64__) || defined(__i386__)
#define STOTAB_AVX2 [[gnu::target("avx2")]]
#define STOTAB_HAS_AVX2_BUILD 1
#else
#define STOTAB_AVX2
#define STOTAB_HAS_AVX2_BUILD 0
#endif

STOTAB_LANES_INLINE Lanes splat(double x) { return Lanes{x, x, x, x}; }
STOTAB_LANES_INLINE void loadLanes(Lanes& v, const double* p) { std::memcpy(&v, p, sizeof v); }
STOTAB_LANES_INLINE void storeLanes(double* p, const Lanes& v) { std::memcpy(p, &v, sizeof v); }

}  // namespace stotab
