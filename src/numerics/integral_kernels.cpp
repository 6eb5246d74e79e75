#include "numerics/integral_kernels.h"

namespace stotab::fast_integrals {

namespace {

// The hot loops stay functions of their own, compiled apart from the engine:
// inlined into the engine, a running sum was kept in memory rather than in a
// register. The loop over the jobs is innermost, each job's sum in the order
// of its own four-fold loop, so that the compiler can run the jobs side by
// side in vector registers.
template <bool Exchange, int B>
[[gnu::noinline]] void batchKernel(const Kernel& q, const TableSource& R, double* out) {
  double sum[B] = {};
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
        if (Exchange && y + 1 < q.nj) {
          // G^k moves to another row with every y: ask for the next stretch early.
          const double* next = R.row(q.rows[x * q.nj + y + 1]);
          for (int z = 0; z < q.nj; z += 8) __builtin_prefetch(next + cols[z]);
        }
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
  for (int b = 0; b < B; ++b) out[b] = sum[b];
}

}  // namespace

template <bool Exchange>
void batchKernel(int count, const Kernel& q, const TableSource& R, double* out) {
  switch (count) {
    case 1: return batchKernel<Exchange, 1>(q, R, out);
    case 2: return batchKernel<Exchange, 2>(q, R, out);
    case 3: return batchKernel<Exchange, 3>(q, R, out);
    case 4: return batchKernel<Exchange, 4>(q, R, out);
    case 5: return batchKernel<Exchange, 5>(q, R, out);
    case 6: return batchKernel<Exchange, 6>(q, R, out);
    case 7: return batchKernel<Exchange, 7>(q, R, out);
    default: return batchKernel<Exchange, 8>(q, R, out);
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

template void batchKernel<false>(int count, const Kernel& q, const TableSource& R, double* out);
template void batchKernel<true>(int count, const Kernel& q, const TableSource& R, double* out);
template double replayKernel<false>(const Kernel& q, const TableSource& R, const Replay& replay);
template double replayKernel<true>(const Kernel& q, const TableSource& R, const Replay& replay);

}  // namespace stotab::fast_integrals
