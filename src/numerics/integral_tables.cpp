#include "numerics/integral_tables.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "numerics/factorial_power.h"
#include "numerics/orbital_terms.h"
#include "numerics/silent_diagnostics.h"
#include "numerics/wrap_int.h"

namespace stotab::fast_integrals {

bool sameBasis(const WfTable& a, const WfTable& b) {
  if (termCount(a) != termCount(b)) return false;
  for (int t = 0; t < termCount(a); ++t) {
    if (principalOf(a.terms[t].nl) != principalOf(b.terms[t].nl)) return false;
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
      basis.N[t] = basis.log.record([&](NumericsDiagnostics& d) { return stoNormFactor(n, alpha, d); },
                                    basis.normEvents[t]);
      basis.loudNorms |= basis.normEvents[t] != EventLog::kNone;
    }
  }
  return basis;
}

int slotCount(std::span<const Basis> bases, const Family& f) {
  const int a = bases[f.g].count;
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
      const int slot = f.g == f.h ? triangle(a, b) : a * bh.count + b;
      m[slot] = wrapSub(wrapAdd(bg.n[a], bh.n[b]), 2);
      A[slot] = bg.alpha[a] + bh.alpha[b];
    }
  }
}

FamilyLayout makeLayout(std::span<const Basis> bases, const Family& f) {
  std::vector<std::int32_t> m;
  std::vector<double> A;
  slotDensities(bases, f, m, A);
  FamilyLayout l;
  l.slotAt.resize(m.size());
  std::iota(l.slotAt.begin(), l.slotAt.end(), 0);
  std::stable_sort(l.slotAt.begin(), l.slotAt.end(), [&](int x, int y) { return m[x] < m[y]; });
  const int ng = bases[f.g].count;
  const int nh = bases[f.h].count;
  l.columns = static_cast<std::size_t>(ng) * static_cast<std::size_t>(nh);
  l.column.assign(m.size(), {-1, -1});
  for (int a = 0; a < ng; ++a) {
    for (int b = 0; b < nh; ++b) {
      if (f.g != f.h) {
        l.column[a * nh + b] = {b * ng + a, -1};
      } else if (b <= a) {
        l.column[triangle(a, b)] = {a * nh + b, b == a ? -1 : b * nh + a};
      }
    }
  }
  return l;
}

}  // namespace stotab::fast_integrals
