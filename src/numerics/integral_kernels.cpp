#include "numerics/integral_kernels.h"

#include "numerics/lanes.h"

namespace stotab::fast_integrals {

namespace {

// Rows this many ahead of the one being summed are asked for early: the sums
// step from row to row faster than memory answers.
constexpr int kPrefetchRows = 3;

STOTAB_LANES_INLINE void prefetchStretch(const double* row, const int* cols, int count) {
  for (int z = 0; z < count; z += 8) __builtin_prefetch(row + cols[z]);
}

// The sums of B jobs in the order of their own four-fold loops. The loop over
// the jobs is innermost, so that B of them run side by side in vector
// registers (four jobs to a register); a single job runs four terms' products
// side by side instead and adds them to its sum one after the other.
template <bool Exchange, int B>
STOTAB_LANES_INLINE void kernelBody(const Kernel& q, const TableSource& R, double* out) {
  double sum[B] = {};
  Lanes sums[B / kLanes > 0 ? B / kLanes : 1];
  for (Lanes& v : sums) v = splat(0.0);
  for (int w = 0; w < q.ni; ++w) {
    const double* Cw = q.Ci + w * B;
    const double Nw = q.Ni[w];
    for (int x = 0; x < q.ni; ++x) {
      const double Nx = q.Ni[x];
      const double* cxz = q.products + x * q.nj * B;
      for (int y = 0; y < q.nj; ++y) {
        const double* Cy = q.Cj + y * B;
        const double Ny = q.Nj[y];
        const double* row = R.row(Exchange ? q.rows[x * q.nj + y] : q.rows[x * q.ni + w]);
        const int* cols = Exchange ? q.cols + w * q.nj : q.cols + y * q.nj;
        if (Exchange && y + kPrefetchRows < q.nj) {
          // G^k moves to another row with every y.
          prefetchStretch(R.row(q.rows[x * q.nj + y + kPrefetchRows]), cols, q.nj);
        }
        if constexpr (B == 1) {
          int z = 0;
          for (; z + kLanes <= q.nj; z += kLanes) {
            const Lanes r = {row[cols[z]], row[cols[z + 1]], row[cols[z + 2]], row[cols[z + 3]]};
            Lanes p;
            loadLanes(p, cxz + z);
            Lanes Nz;
            loadLanes(Nz, q.Nj + z);
            const Lanes coefficients = p * splat(Cy[0]) * splat(Cw[0]);
            const Lanes t = r * coefficients * splat(Nx) * Nz * splat(Nw) * splat(Ny);
            for (int l = 0; l < kLanes; ++l) sum[0] = sum[0] + t[l];
          }
          for (; z < q.nj; ++z) {
            const double coefficients = cxz[z] * Cy[0] * Cw[0];
            sum[0] = sum[0] + row[cols[z]] * coefficients * Nx * q.Nj[z] * Nw * Ny;
          }
        } else if constexpr (B % kLanes == 0) {
          for (int z = 0; z < q.nj; ++z) {
            const Lanes r = splat(row[cols[z]]);
            const Lanes Nz = splat(q.Nj[z]);
            const double* p = cxz + z * B;
            for (int v = 0; v < B / kLanes; ++v) {
              Lanes pv, cy, cw;
              loadLanes(pv, p + v * kLanes);
              loadLanes(cy, Cy + v * kLanes);
              loadLanes(cw, Cw + v * kLanes);
              const Lanes coefficients = pv * cy * cw;
              sums[v] = sums[v] + r * coefficients * splat(Nx) * Nz * splat(Nw) * splat(Ny);
            }
          }
        } else {
          for (int z = 0; z < q.nj; ++z) {
            const double r = row[cols[z]];
            const double Nz = q.Nj[z];
            const double* p = cxz + z * B;
            for (int b = 0; b < B; ++b) {
              const double coefficients = p[b] * Cy[b] * Cw[b];
              sum[b] = sum[b] + r * coefficients * Nx * Nz * Nw * Ny;
            }
          }
        }
      }
    }
  }
  if constexpr (B > 1 && B % kLanes == 0) {
    for (int v = 0; v < B / kLanes; ++v) storeLanes(out + v * kLanes, sums[v]);
  } else {
    for (int b = 0; b < B; ++b) out[b] = sum[b];
  }
}

// The hot loops stay functions of their own, compiled apart from the engine:
// inlined into the engine, a running sum was kept in memory rather than in a
// register. Each exists as portable code and as AVX2 code.
template <bool Exchange, int B>
[[gnu::noinline]] void portableKernel(const Kernel& q, const TableSource& R, double* out) {
  kernelBody<Exchange, B>(q, R, out);
}

template <bool Exchange, int B>
[[gnu::noinline]] STOTAB_AVX2 void avx2Kernel(const Kernel& q, const TableSource& R, double* out) {
  kernelBody<Exchange, B>(q, R, out);
}

template <bool Exchange, int B>
void batchKernelOf(bool avx2, const Kernel& q, const TableSource& R, double* out) {
  if (avx2) {
    avx2Kernel<Exchange, B>(q, R, out);
  } else {
    portableKernel<Exchange, B>(q, R, out);
  }
}

}  // namespace

template <bool Exchange>
void batchKernel(int count, const Kernel& q, const TableSource& R, double* out, bool avx2) {
  switch (count) {
    case 1: return batchKernelOf<Exchange, 1>(avx2, q, R, out);
    case 2: return batchKernelOf<Exchange, 2>(avx2, q, R, out);
    case 3: return batchKernelOf<Exchange, 3>(avx2, q, R, out);
    case 4: return batchKernelOf<Exchange, 4>(avx2, q, R, out);
    case 5: return batchKernelOf<Exchange, 5>(avx2, q, R, out);
    case 6: return batchKernelOf<Exchange, 6>(avx2, q, R, out);
    case 7: return batchKernelOf<Exchange, 7>(avx2, q, R, out);
    default: return batchKernelOf<Exchange, 8>(avx2, q, R, out);
  }
}

template <bool Exchange>
[[gnu::noinline]] double replayKernel(const Kernel& q, const TableSource& R, const Replay& replay) {
  const std::int32_t* events = replay.side.events.empty() ? nullptr : replay.side.events.data();
  double sum = 0.0;
  for (int w = 0; w < q.ni; ++w) {
    replay.norm(replay.bi, w);
    const double Cw = q.Ci[w];
    const double Nw = q.Ni[w];
    for (int x = 0; x < q.ni; ++x) {
      replay.norm(replay.bi, x);
      const double Nx = q.Ni[x];
      const double* cxz = q.products + x * q.nj;
      for (int y = 0; y < q.nj; ++y) {
        replay.norm(replay.bj, y);
        const double Cy = q.Cj[y];
        const double Ny = q.Nj[y];
        const int rowSlot = Exchange ? q.rows[x * q.nj + y] : q.rows[x * q.ni + w];
        const int* cols = Exchange ? q.cols + w * q.nj : q.cols + y * q.nj;
        const double* row = R.row(rowSlot);
        const std::int32_t* rowEvents =
            events == nullptr ? nullptr : events + static_cast<std::size_t>(rowSlot) * R.stride;
        for (int z = 0; z < q.nj; ++z) {
          replay.norm(replay.bj, z);
          replay.entry(rowEvents, cols[z]);
          const double coefficients = cxz[z] * Cy * Cw;
          sum = sum + row[cols[z]] * coefficients * Nx * q.Nj[z] * Nw * Ny;
        }
      }
    }
  }
  return sum;
}

template void batchKernel<false>(int count, const Kernel& q, const TableSource& R, double* out, bool avx2);
template void batchKernel<true>(int count, const Kernel& q, const TableSource& R, double* out, bool avx2);
template double replayKernel<false>(const Kernel& q, const TableSource& R, const Replay& replay);
template double replayKernel<true>(const Kernel& q, const TableSource& R, const Replay& replay);

}  // namespace stotab::fast_integrals
