#include "numerics/fast_integrals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <vector>

#include "numerics/density_radial.h"
#include "numerics/orbital_terms.h"

namespace stotab {

namespace {

// The smallest n among the terms of a table (a large value if it has none).
std::int32_t smallestN(const WfTable& table) {
  std::int32_t smallest = std::numeric_limits<std::int32_t>::max() / 4;
  for (int t = 0; t < termCount(table); ++t) smallest = std::min(smallest, principalOf(table.terms[t].nl));
  return smallest;
}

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

// The terms several orbitals share: n, alpha and the normalisation factor.
struct Basis {
  int count = 0;
  std::array<std::int32_t, kMaxTerms> n{};
  std::array<double, kMaxTerms> alpha{};
  std::array<double, kMaxTerms> N{};
};

// The pair densities of one basis with itself (g == h) or of two bases g < h.
// Within one basis the density of terms (a, b) is that of (b, a): slot
// hi (hi + 1) / 2 + lo. Between two bases: slot a * count(h) + b.
struct Family {
  int g = 0;
  int h = 0;
  auto operator<=>(const Family&) const = default;
};

int triangle(int a, int b) {
  const int hi = std::max(a, b);
  const int lo = std::min(a, b);
  return hi * (hi + 1) / 2 + lo;
}

// Where a sum finds R^k(row density, column density).
struct TableSource {
  const double* data;
  std::size_t stride;
  const double* row(int r) const { return data + static_cast<std::size_t>(r) * stride; }
};

// The innermost loops of both sums: one contribution after the other,
// R * (C_x * C_z * C_y * C_w) * N_x * N_z * N_w * N_y.
//   F^k: rows[x * ni + w] is the slot of density (x, w), cols[y * nj + z] that of (z, y);
//   G^k: rows[x * nj + y] is the slot of (x, y), cols[w * nj + z] that of (w, z).
// products[x * nj + z] = C_x * C_z.
struct Kernel {
  int ni, nj;
  const double* Ci;  // coefficients of orbital i
  const double* Cj;
  const double* Ni;  // normalisation factors of the basis of orbital i
  const double* Nj;
  const double* products;
  const int* rows;
  const int* cols;
};

double coulombKernel(const Kernel& q, const TableSource& R) {
  double sum = 0.0;
  for (int w = 0; w < q.ni; ++w) {
    const double Cw = q.Ci[w];
    const double Nw = q.Ni[w];
    for (int x = 0; x < q.ni; ++x) {
      const double Nx = q.Ni[x];
      const double* row = R.row(q.rows[x * q.ni + w]);
      const double* cxz = q.products + x * q.nj;
      for (int y = 0; y < q.nj; ++y) {
        const double Cy = q.Cj[y];
        const double Ny = q.Nj[y];
        const int* cols = q.cols + y * q.nj;
        for (int z = 0; z < q.nj; ++z) {
          const double coefficients = cxz[z] * Cy * Cw;
          sum = sum + row[cols[z]] * coefficients * Nx * q.Nj[z] * Nw * Ny;
        }
      }
    }
  }
  return sum;
}

double exchangeKernel(const Kernel& q, const TableSource& R) {
  double sum = 0.0;
  for (int w = 0; w < q.ni; ++w) {
    const double Cw = q.Ci[w];
    const double Nw = q.Ni[w];
    const int* cols = q.cols + w * q.nj;
    for (int x = 0; x < q.ni; ++x) {
      const double Nx = q.Ni[x];
      const double* cxz = q.products + x * q.nj;
      for (int y = 0; y < q.nj; ++y) {
        const double Cy = q.Cj[y];
        const double Ny = q.Nj[y];
        const double* row = R.row(q.rows[x * q.nj + y]);
        for (int z = 0; z < q.nj; ++z) {
          const double coefficients = cxz[z] * Cy * Cw;
          sum = sum + row[cols[z]] * coefficients * Nx * q.Nj[z] * Nw * Ny;
        }
      }
    }
  }
  return sum;
}

class QuietEngine {
 public:
  QuietEngine(const WaveFunction& wf, Evaluation& result, std::size_t maxTableEntries)
      : wf_(wf), result_(result), maxTableEntries_(maxTableEntries) {
    const int orbitals = orbitalCount(wf);
    for (int o = 0; o < orbitals; ++o) {
      const WfTable& table = wf.tables[o];
      int g = 0;
      while (g < static_cast<int>(representative_.size()) && !sameBasis(wf.tables[representative_[g]], table)) ++g;
      if (g == static_cast<int>(representative_.size())) {
        representative_.push_back(o);
        bases_.push_back(makeBasis(table));
      }
      groupOf_.push_back(g);
    }
  }

  void run(std::span<const IntegralJob> jobs) {
    // Jobs that read the same pair of families at the same order run one after
    // the other, on tables of R^k filled once for all of them.
    std::vector<Key> keys;
    keys.reserve(jobs.size());
    for (std::size_t index = 0; index < jobs.size(); ++index) keys.push_back(keyOf(jobs[index], index));
    std::sort(keys.begin(), keys.end());
    for (std::size_t first = 0; first < keys.size();) {
      std::size_t last = first;
      bool backward = false;
      while (last < keys.size() && sameTables(keys[last], keys[first])) backward |= keys[last++].transposed;
      prepareTables(keys[first], backward);
      for (std::size_t index = first; index < last; ++index) runJob(jobs[keys[index].job], keys[index].transposed);
      first = last;
    }
  }

 private:
  // The tables a job reads: R^k with row densities of family a and column
  // densities of family b, a <= b; `transposed` when the job's first density
  // is of family b.
  struct Key {
    std::int32_t k;
    Family a;
    Family b;
    bool transposed;
    std::size_t job;
    auto operator<=>(const Key&) const = default;
  };

  static bool sameTables(const Key& x, const Key& y) { return x.k == y.k && x.a == y.a && x.b == y.b; }

  static Basis makeBasis(const WfTable& table) {
    const OrbitalTerms terms(table);
    Basis basis;
    basis.count = terms.count;
    for (int t = 0; t < terms.count; ++t) {
      basis.n[t] = terms.n[t];
      basis.alpha[t] = terms.alpha[t];
      basis.N[t] = terms.N[t];  // quiet: n >= 1
    }
    return basis;
  }

  Family selfFamily(int orbital) const { return {groupOf_[orbital], groupOf_[orbital]}; }
  Family crossFamily(int i, int j) const {
    return {std::min(groupOf_[i], groupOf_[j]), std::max(groupOf_[i], groupOf_[j])};
  }

  Key keyOf(const IntegralJob& job, std::size_t index) const {
    if (job.exchange) return {job.k, crossFamily(job.i, job.j), crossFamily(job.i, job.j), false, index};
    const Family first = selfFamily(job.i);
    const Family second = selfFamily(job.j);
    if (second < first) return {job.k, second, first, true, index};
    return {job.k, first, second, false, index};
  }

  int slotCount(const Family& f) const {
    const int a = bases_[f.g].count;
    return f.g == f.h ? a * (a + 1) / 2 : a * bases_[f.h].count;
  }

  std::int32_t largestM(const Family& f) const {
    std::int32_t largest = 0;
    for (int a = 0; a < bases_[f.g].count; ++a) {
      for (int b = 0; b < bases_[f.h].count; ++b) {
        largest = std::max(largest, bases_[f.g].n[a] + bases_[f.h].n[b] - 2);
      }
    }
    return largest;
  }

  void prepareFamily(const Family& f, std::vector<PreparedDensity>& out) {
    const Basis& bg = bases_[f.g];
    const Basis& bh = bases_[f.h];
    out.assign(static_cast<std::size_t>(slotCount(f)), PreparedDensity{});
    for (int a = 0; a < bg.count; ++a) {
      for (int b = 0; b < bh.count; ++b) {
        if (f.g == f.h && b > a) break;
        const int slot = f.g == f.h ? triangle(a, b) : a * bh.count + b;
        out[slot] = radial_.prepare(bg.n[a] + bh.n[b] - 2, bg.alpha[a] + bh.alpha[b]);
      }
    }
  }

  // forward_[r * cols + c] = R^k(a_r, b_c); backward_[c * rows + r] = R^k(b_c, a_r).
  // With a == b the forward table holds both orders.
  void prepareTables(const Key& key, bool withBackward) {
    radial_.reset(key.k, std::max(largestM(key.a), largestM(key.b)));
    prepareFamily(key.a, rowDensities_);
    const bool square = key.a == key.b;
    if (!square) prepareFamily(key.b, colDensities_);
    colSide_ = square ? &rowDensities_ : &colDensities_;
    const std::vector<PreparedDensity>& cols = *colSide_;
    rows_ = rowDensities_.size();
    cols_ = cols.size();
    tabulated_ = rows_ * cols_ <= maxTableEntries_;
    if (!tabulated_) return;
    forward_.resize(rows_ * cols_);
    if (square) {
      for (std::size_t r = 0; r < rows_; ++r) {
        for (std::size_t c = r; c < cols_; ++c) {
          radial_.radial(rowDensities_[r], cols[c], forward_[r * cols_ + c], forward_[c * cols_ + r]);
        }
      }
      return;
    }
    if (withBackward) backward_.resize(rows_ * cols_);
    double unused = 0.0;
    for (std::size_t r = 0; r < rows_; ++r) {
      for (std::size_t c = 0; c < cols_; ++c) {
        radial_.radial(rowDensities_[r], cols[c], forward_[r * cols_ + c],
                       withBackward ? backward_[c * rows_ + r] : unused);
      }
    }
  }

  // The slot of the density of term a of orbital i with term b of orbital j.
  int crossSlot(int i, int a, int j, int b) const {
    const int gi = groupOf_[i];
    const int gj = groupOf_[j];
    if (gi == gj) return triangle(a, b);
    if (gi < gj) return a * bases_[gj].count + b;
    return b * bases_[gi].count + a;
  }

  void runJob(const IntegralJob& job, bool transposed) {
    const WfTable& ti = wf_.tables[job.i];
    const WfTable& tj = wf_.tables[job.j];
    const Basis& bi = bases_[groupOf_[job.i]];
    const Basis& bj = bases_[groupOf_[job.j]];
    const int ni = bi.count;
    const int nj = bj.count;
    Ci_.resize(static_cast<std::size_t>(ni));
    Cj_.resize(static_cast<std::size_t>(nj));
    for (int t = 0; t < ni; ++t) Ci_[t] = ti.terms[t].C;
    for (int t = 0; t < nj; ++t) Cj_[t] = tj.terms[t].C;
    products_.resize(static_cast<std::size_t>(ni * nj));
    for (int x = 0; x < ni; ++x) {
      for (int z = 0; z < nj; ++z) products_[x * nj + z] = Ci_[x] * Cj_[z];
    }
    rowSlots_.resize(static_cast<std::size_t>(std::max(ni * ni, ni * nj)));
    colSlots_.resize(static_cast<std::size_t>(std::max(nj * nj, ni * nj)));
    const Kernel kernel{ni, nj, Ci_.data(), Cj_.data(), bi.N.data(), bj.N.data(),
                        products_.data(), rowSlots_.data(), colSlots_.data()};
    if (job.exchange) {
      for (int a = 0; a < ni; ++a) {
        for (int b = 0; b < nj; ++b) rowSlots_[a * nj + b] = colSlots_[a * nj + b] = crossSlot(job.i, a, job.j, b);
      }
    } else {
      for (int x = 0; x < ni; ++x) {
        for (int w = 0; w < ni; ++w) rowSlots_[x * ni + w] = triangle(x, w);
      }
      for (int y = 0; y < nj; ++y) {
        for (int z = 0; z < nj; ++z) colSlots_[y * nj + z] = triangle(z, y);
      }
    }
    if (!tabulated_) {
      // Too large to keep: one row of R^k at a time, for the row the loops reach.
      result(job) = untabulatedSum(kernel, job.exchange, transposed);
      return;
    }
    const TableSource source = transposed ? TableSource{backward_.data(), rows_} : TableSource{forward_.data(), cols_};
    result(job) = job.exchange ? exchangeKernel(kernel, source) : coulombKernel(kernel, source);
  }

  double& result(const IntegralJob& job) {
    return job.exchange ? result_.exchange[job.k][job.i][job.j] : result_.coulomb[job.k][job.i][job.j];
  }

  // The same sums without tables: every R^k where the loops use it.
  double untabulatedSum(const Kernel& q, bool exchange, bool transposed) const {
    const std::vector<PreparedDensity>& colDensities = *colSide_;
    auto radial = [&](int first, int second) {
      const PreparedDensity& d1 = transposed ? colDensities[first] : rowDensities_[first];
      const PreparedDensity& d2 = transposed ? rowDensities_[second] : colDensities[second];
      double forward = 0.0, backward = 0.0;
      radial_.radial(d1, d2, forward, backward);
      return forward;
    };
    double sum = 0.0;
    for (int w = 0; w < q.ni; ++w) {
      for (int x = 0; x < q.ni; ++x) {
        for (int y = 0; y < q.nj; ++y) {
          for (int z = 0; z < q.nj; ++z) {
            const double R = exchange ? radial(q.rows[x * q.nj + y], q.cols[w * q.nj + z])
                                      : radial(q.rows[x * q.ni + w], q.cols[y * q.nj + z]);
            const double coefficients = q.products[x * q.nj + z] * q.Cj[y] * q.Ci[w];
            sum = sum + R * coefficients * q.Ni[x] * q.Nj[z] * q.Ni[w] * q.Nj[y];
          }
        }
      }
    }
    return sum;
  }

  const WaveFunction& wf_;
  Evaluation& result_;
  std::size_t maxTableEntries_;
  std::vector<int> groupOf_;         // per orbital
  std::vector<int> representative_;  // per basis: its first orbital
  std::vector<Basis> bases_;
  DensityRadial radial_;
  std::vector<PreparedDensity> rowDensities_;
  std::vector<PreparedDensity> colDensities_;
  const std::vector<PreparedDensity>* colSide_ = &colDensities_;  // the column family's densities
  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
  bool tabulated_ = false;
  std::vector<double> forward_;
  std::vector<double> backward_;
  std::vector<double> Ci_;
  std::vector<double> Cj_;
  std::vector<double> products_;
  std::vector<int> rowSlots_;
  std::vector<int> colSlots_;
};

}  // namespace

bool isQuietJob(const WaveFunction& wf, const IntegralJob& job) {
  const std::int64_t ni = smallestN(wf.tables[job.i]);
  const std::int64_t nj = smallestN(wf.tables[job.j]);
  if (ni < 1 || nj < 1) return false;
  // The smallest m of a density is the sum of the two smallest n, less 2.
  if (job.exchange) return job.k <= ni + nj;
  return job.k <= 2 * ni && job.k <= 2 * nj;
}

void evaluateQuietJobs(const WaveFunction& wf, std::span<const IntegralJob> jobs, Evaluation& result,
                       std::size_t maxTableEntries) {
  if (jobs.empty()) return;
  QuietEngine engine(wf, result, maxTableEntries);
  engine.run(jobs);
}

}  // namespace stotab
