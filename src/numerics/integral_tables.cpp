/*
 * Lays the groundwork for the tables of R^k: storage, the bases orbitals share and the numbering
 * of pair densities. A Family holds indices into the span of bases, and slotCount, slotDensities,
 * blocksOf and makeLayout must number its slots alike, because makeLayout sorts its blocks by the
 * m that slotDensities stored per slot. Normalisation factors are computed once in makeBasis, with
 * the events of the loud ones kept in the log of the basis.
 */
#include "numerics/integral_tables.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#include "numerics/factorial_power.h"
#include "numerics/orbital_terms.h"
#include "numerics/silent_diagnostics.h"
#include "numerics/wrap_int.h"

namespace stotab::fast_integrals {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void TableStorageFree::operator()(double* p) const { std::free(p); }

std::unique_ptr<double[], TableStorageFree> allocateTableStorage(std::size_t count) {
  std::size_t bytes = count * sizeof(double);
  void* p = nullptr;
  if (bytes >= kHugePage) {
    // aligned_alloc is given a whole multiple of the alignment: 2400000 bytes become 4194304, two
    // pages of 2097152.
    bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    p = std::aligned_alloc(kHugePage, bytes);
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the table works the same.
    if (p != nullptr) (void)madvise(p, bytes, MADV_HUGEPAGE);
#endif
  } else {
    // malloc(0) may return null, which the check below would take for exhausted memory.
    p = std::malloc(bytes == 0 ? 1 : bytes);
  }
  if (p == nullptr) throw std::bad_alloc();
  return std::unique_ptr<double[], TableStorageFree>(static_cast<double*>(p));
}

bool sameBasis(const WfTable& a, const WfTable& b) {
  if (termCount(a) != termCount(b)) return false;
  for (int t = 0; t < termCount(a); ++t) {
    if (principalOf(a.terms[t].nl) != principalOf(b.terms[t].nl)) return false;
    // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match itself, so tables share a basis
    // only if their factors come out identical.
    if (std::bit_cast<std::uint64_t>(a.terms[t].alpha) != std::bit_cast<std::uint64_t>(b.terms[t].alpha)) {
      return false;
    }
  }
  return true;
}

Basis makeBasis(const WfTable& table) {
  Basis basis;
  basis.count = termCount(table);
  SilentDiagnostics silent;
  for (int t = 0; t < basis.count; ++t) {
    const std::int32_t n = principalOf(table.terms[t].nl);
    const double alpha = table.terms[t].alpha;
    basis.n[t] = n;
    basis.alpha[t] = alpha;
    basis.normEvents[t] = EventLog::kNone;
    if (normFactorIsQuiet(n)) {
      basis.N[t] = stoNormFactor(n, alpha, silent);
    } else {
      // A factor that may report is computed under the log, which sets normEvents[t]; it stays
      // kNone if there is nothing to replay.
      basis.N[t] = basis.log.record([&](NumericsDiagnostics& d) { return stoNormFactor(n, alpha, d); },
                                    basis.normEvents[t]);
      basis.loudNorms |= basis.normEvents[t] != EventLog::kNone;
    }
  }
  return basis;
}

int slotCount(std::span<const Basis> bases, const Family& f) {
  const int a = bases[f.g].count;
  // Four terms with themselves give 10 slots, four terms with three of another basis 12.
  return f.g == f.h ? a * (a + 1) / 2 : a * bases[f.h].count;
}

void slotDensities(std::span<const Basis> bases, const Family& f, std::vector<std::int32_t>& m,
                   std::vector<double>& A) {
  const Basis& bg = bases[f.g];
  const Basis& bh = bases[f.h];
  m.assign(static_cast<std::size_t>(slotCount(bases, f)), 0);
  A.assign(m.size(), 0.0);
  for (int a = 0; a < bg.count; ++a) {
    for (int b = 0; b < bh.count; ++b) {
      if (f.g == f.h && b > a) break;
      const int slot = f.g == f.h ? triangle(a, b) : b * bg.count + a;
      // Terms with n = 1 and n = 2 give m = 1; the sum wraps on overflow instead of being
      // undefined.
      m[slot] = wrapSub(wrapAdd(bg.n[a], bh.n[b]), 2);
      A[slot] = bg.alpha[a] + bh.alpha[b];
    }
  }
}

namespace {

// The slots of the family's terms (a, b) in squares of `side` terms: a of
// basis g and b of basis h, within one basis b <= a.
std::vector<std::vector<int>> blocksOf(std::span<const Basis> bases, const Family& f, int side) {
  const int ng = bases[f.g].count;
  const int nh = bases[f.h].count;
  std::vector<std::vector<int>> blocks;
  for (int a0 = 0; a0 < ng; a0 += side) {
    for (int b0 = 0; b0 < nh; b0 += side) {
      // Both starts are multiples of side, so a square with b0 > a0 has b > a throughout. With 20
      // terms and side 8, six squares remain.
      if (f.g == f.h && b0 > a0) break;
      std::vector<int> block;
      for (int a = a0; a < std::min(ng, a0 + side); ++a) {
        for (int b = b0; b < std::min(nh, b0 + side); ++b) {
          if (f.g == f.h && b > a) break;
          block.push_back(f.g == f.h ? triangle(a, b) : b * ng + a);
        }
      }
      if (!block.empty()) blocks.push_back(std::move(block));
    }
  }
  // Between two bases the loops push slots out of order: with ng = 3, a = 0 gives 0, 3, 6 before a
  // = 1 gives 1, 4, 7.
  for (std::vector<int>& block : blocks) std::sort(block.begin(), block.end());
  return blocks;
}

}  // namespace

FamilyLayout makeLayout(std::span<const Basis> bases, const Family& f) {
  std::vector<std::int32_t> m;
  std::vector<double> A;
  slotDensities(bases, f, m, A);
  FamilyLayout l;
  const int ng = bases[f.g].count;
  const int nh = bases[f.h].count;
  l.columns = static_cast<std::size_t>(ng) * static_cast<std::size_t>(nh);
  l.column.assign(m.size(), {-1, -1});
  for (int a = 0; a < ng; ++a) {
    for (int b = 0; b < nh; ++b) {
      if (f.g != f.h) {
        l.column[b * ng + a] = {b * ng + a, -1};
      } else if (b <= a) {
        // With three terms, (2, 1) is slot 4 and stands in columns 7 and 5; the diagonal (2, 2) is
        // slot 5 and has column 8 alone.
        l.column[triangle(a, b)] = {a * nh + b, b == a ? -1 : b * nh + a};
      }
    }
  }
  l.rowBlocks = blocksOf(bases, f, FamilyLayout::kRowBlockTerms);
  l.columnBlocks = blocksOf(bases, f, FamilyLayout::kColumnBlockTerms);
  for (std::vector<int>& block : l.columnBlocks) {
    // Stability keeps slots of equal m in increasing order.
    std::stable_sort(block.begin(), block.end(), [&](int x, int y) { return m[x] < m[y]; });
  }
  return l;
}

}  // namespace stotab::fast_integrals
