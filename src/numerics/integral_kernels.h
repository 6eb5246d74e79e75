#pragma once
// The innermost loops of the fast integral route: the four-fold sums of F^k
// and G^k that read their radial integrals from a table of R^k, for several
// jobs side by side or for one job with every recorded event in place.

#include <cstddef>
#include <cstdint>

#include "numerics/evaluation.h"
#include "numerics/integral_tables.h"
#include "numerics/recorded_events.h"

namespace stotab::fast_integrals {

// Where a sum finds R^k(first density, second density).
struct TableSource {
  const double* data;
  std::size_t stride;
  const double* row(int r) const { return data + static_cast<std::size_t>(r) * stride; }
};

// What the innermost loops of both sums read, for B jobs that read the same
// table with the same densities (orbitals of the same bases in the same
// roles) and differ in their coefficients: one contribution after the other,
// R * (C_x * C_z * C_y * C_w) * N_x * N_z * N_w * N_y, one running sum per job.
//   F^k: rows[x * ni + w] is the slot of density (x, w), cols[y * nj + z] that of (z, y);
//   G^k: rows[x * nj + y] is the slot of (x, y), cols[w * nj + z] that of (w, z).
// Coefficients are interleaved by job: Ci[w * B + b] is C_w of job b's orbital
// i, Cj[y * B + b] likewise, products[(x * nj + z) * B + b] = C_x * C_z.
struct Kernel {
  int ni, nj;
  const double* Ci;
  const double* Cj;
  const double* Ni;  // normalisation factors of the basis of orbital i
  const double* Nj;
  const double* products;
  const int* rows;
  const int* cols;
};

// The most jobs one batchKernel call sums side by side.
constexpr int kMaxBatch = 8;

// The sums of `count` jobs (1 to kMaxBatch) into out[0..count), G^k when
// Exchange, F^k otherwise, by the AVX2 build of the kernel when `avx2`. They
// pass no events on.
template <bool Exchange>
void batchKernel(int count, const Kernel& q, const TableSource& R, double* out, bool avx2);

// The events a sum passes on as the four-fold loop reaches them: those of the
// normalisation factors of both orbitals' terms and those of the table entries.
struct Replay {
  const Basis& bi;
  const Basis& bj;
  const RadialTable::Side& side;
  const EventLog& tableLog;
  NumericsDiagnostics& diagnostics;
  bool& messages;

  void norm(const Basis& basis, int t) const {
    if (basis.normEvents[t] != EventLog::kNone) basis.log.replay(basis.normEvents[t], diagnostics, messages);
  }
  void entry(const std::int32_t* events, int slot) const {
    if (events != nullptr && events[slot] != EventLog::kNone) {
      tableLog.replay(events[slot], diagnostics, messages);
    }
  }
};

// Either sum of one job in the literal order with every event in place: the
// factor of term w when w is set, of x when x is set, and so on, then the
// events of R^k in the innermost loop, before its contribution is added.
template <bool Exchange>
double replayKernel(const Kernel& q, const TableSource& R, const Replay& replay);

}  // namespace stotab::fast_integrals
