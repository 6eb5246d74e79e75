#pragma once
// slaterRadial for many pairs of densities at one order k, with the same bits:
// what depends on one density alone (its factorial, its powers, the first two
// factors of every series term, the first factor of its tail) is worked out
// once per density, the powers of A1 + A2 once per pair, and one pass gives
// both R(d1, d2) and R(d2, d1), which are made of the same four parts. Only for
// arguments that cannot report or throw (slaterRadialIsQuiet).

#include <cstdint>
#include <vector>

namespace stotab {

// One pair density r^(m+2) e^(-A r) prepared for order k.
struct PreparedDensity {
  std::int32_t m = 0;
  double A = 0.0;
  double F = 0.0;          // fn(m + k + 2)
  double lead = 0.0;       // powInt(A, m + k + 3)
  double fOverLead = 0.0;  // F / lead
  double invLow = 0.0;     // 1 / powInt(A, m - k + 2), used when k < m + 2
  // Offsets into the pool, -1 where not prepared: the series factors
  // (F / fn(m + k + 2 - p)) / powInt(A, p + 1) for p = 0 to m + k + 1, and the
  // tail factors (fn(j) * F) / lead for j = mOther - k + 1 = 0 to a bound.
  std::int32_t series = -1;
  std::int32_t tail = -1;
};

class DensityRadial {
 public:
  // With `avx2`, radialBatch runs the AVX2 build of its kernel (the caller
  // has made sure that the processor has AVX2).
  explicit DensityRadial(bool avx2 = false) : avx2_(avx2) {}

  // Starts over for order k, for partner densities with m up to maxPartnerM:
  // forgets every prepared density, keeps the storage.
  void reset(std::int32_t k, std::int32_t maxPartnerM);

  // Prepares (m, A); the caller keeps the result. Grows the pool.
  PreparedDensity prepare(std::int32_t m, double A);

  // forward = slaterRadial(k, d1.m, d1.A, d2.m, d2.A) and
  // backward = slaterRadial(k, d2.m, d2.A, d1.m, d1.A), bit for bit.
  void radial(const PreparedDensity& d1, const PreparedDensity& d2, double& forward,
              double& backward) const;

  // Second densities of one m, packed lane by lane: radialGroup reads any
  // kBatch consecutive ones with plain vector loads.
  static constexpr int kBatch = 4;
  struct Group {
    std::int32_t m = 0;
    std::int32_t count = 0;
    std::int32_t width = 0;    // entries of each packed row: count + kBatch - 1
    std::int32_t offset = -1;  // into the packed pool; -1 when the series are not prepared
  };

  // Packs densities[0..count), prepared here and all of one m. Grows the pool.
  Group pack(const PreparedDensity* const* densities, int count);

  // forward[s - start] and backward[s - start] as radial() gives them for d1
  // with the group's densities s = start to g.count - 1, `densities` being
  // those packed. The lanes run kBatch densities side by side in vector
  // registers, each lane with the bits of radial(); forward and backward must
  // have room for g.count - start rounded up to a multiple of kBatch.
  void radialGroup(const PreparedDensity& d1, const Group& g, const PreparedDensity* const* densities,
                   int start, double* forward, double* backward) const;

 private:
  // Whether the pair has its series and tail factors prepared.
  bool prepared(const PreparedDensity& d1, const PreparedDensity& d2) const;

  bool avx2_ = false;
  std::int32_t k_ = 0;
  std::int32_t tailCount_ = 0;
  std::vector<double> pool_;
  std::vector<double> packed_;
};

}  // namespace stotab
