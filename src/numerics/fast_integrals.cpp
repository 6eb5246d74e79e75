#include "numerics/fast_integrals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "numerics/density_radial.h"
#include "numerics/factorial_power.h"
#include "numerics/orbital_terms.h"
#include "numerics/recorded_events.h"
#include "numerics/silent_diagnostics.h"
#include "numerics/slater_radial.h"
#include "numerics/wrap_int.h"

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

// The terms several orbitals share: n, alpha and the normalisation factor. A
// factor of a term with n < 0 keeps its reports (and stop), which the sums
// pass on each time they take the factor.
struct Basis {
  int count = 0;
  std::array<std::int32_t, kMaxTerms> n{};
  std::array<double, kMaxTerms> alpha{};
  std::array<double, kMaxTerms> N{};
  std::array<std::int32_t, kMaxTerms> normEvents{};
  bool loudNorms = false;  // some factor reports or stops
  EventLog log;
};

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

// How a table keeps the densities of a family. As first densities (rows) it
// has one row per slot. As second densities (columns) it has one column per
// ordered pair of terms, b * count(g) + a for term a of basis g and term b of
// basis h; within one basis the density of (a, b) stands twice, at (a, b) and
// at (b, a). So the innermost loop of either sum, which runs over the second
// term of its second density, reads one stretch of a row. (Between two bases
// that holds for G^k(i, j) when the basis of i is the later one, h, which it
// is whenever the orbitals j <= i have bases of their own.) A table is filled
// in the order of `slotAt`: the slots by m, so that densities of one m stand
// side by side and their integrals are evaluated kBatch at a time.
struct FamilyLayout {
  std::vector<int> slotAt;                 // position -> slot
  std::vector<std::array<int, 2>> column;  // slot -> its columns (the second -1 if one)
  std::size_t columns = 0;
};

// A table of R^k between the densities of families a <= b.
struct TableKey {
  std::int32_t k = 0;
  Family a;
  Family b;
  auto operator<=>(const TableKey&) const = default;
};

// One pair density at the order of a table. A loud one (m < k - 2) can make
// slaterRadial report or stop; its integrals are evaluated one by one with
// their reports recorded, the others through DensityRadial.
struct Density {
  std::int32_t m = 0;
  double A = 0.0;
  bool loud = false;
  PreparedDensity prepared;
};

// R^k(first density, second density) of the densities of a table's two
// families: side 0 with first densities of family a, side 1 (only when a
// differs from b) with first densities of family b, each at row * stride +
// column (see FamilyLayout). With a == b side 0 holds both orders.
struct RadialTable {
  struct Side {
    std::vector<double> values;
    std::vector<std::int32_t> events;  // per entry; empty when no entry reports or stops
    std::size_t stride = 0;
    bool stops = false;  // some entry stops
  };
  std::array<Side, 2> sides;
  EventLog log;

  std::size_t bytes() const {
    std::size_t total = log.bytes();
    for (const Side& s : sides) {
      total += s.values.capacity() * sizeof(double) + s.events.capacity() * sizeof(std::int32_t);
    }
    return total;
  }
};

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

// The hot loops stay functions of their own: inlined into the engine, a
// running sum was kept in memory rather than in a register. The loop over
// the jobs is innermost, each job's sum in the order of its own four-fold
// loop, so that the compiler can run the jobs side by side in vector
// registers.
constexpr int kMaxBatch = 8;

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

// Either sum in the literal order with every event in place: the factor of
// term w when w is set, of x when x is set, and so on, then the events of
// R^k in the innermost loop, before its contribution is added.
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

// Tables above this many bytes in all are released early, those needed
// farthest ahead first (they are filled again when needed).
constexpr std::size_t kTableBudget = std::size_t{2} << 30;

// Dropped tables kept for their storage.
constexpr std::size_t kSpareTables = 2;

// Entries are filled in tiles of this many rows and columns, so that the
// transposed writes stay in cache.
constexpr std::size_t kRowTile = 64;
constexpr std::size_t kColumnTile = 256;

class IntegralEngine {
 public:
  IntegralEngine(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics)
      : wf_(wf), result_(result), diagnostics_(diagnostics) {
    const int orbitals = orbitalCount(wf);
    std::vector<int> representative;  // per basis: its first orbital
    for (int o = 0; o < orbitals; ++o) {
      const WfTable& table = wf.tables[o];
      int g = 0;
      while (g < static_cast<int>(representative.size()) && !sameBasis(wf.tables[representative[g]], table)) ++g;
      if (g == static_cast<int>(representative.size())) {
        representative.push_back(o);
        bases_.push_back(makeBasis(table));
      }
      groupOf_.push_back(g);
    }
  }

  // Evaluates the jobs, in the order given when `inOrder`, otherwise in an
  // order that reads each table in one stretch. Jobs that read one table the
  // same way run together when nothing they report can be seen (in the order
  // given, a later one joins an earlier one only then, so that its place in
  // the sequence does not matter).
  void run(std::span<const IntegralJob> jobs, bool inOrder) {
    messages_ = !diagnostics_.muted();
    std::vector<std::pair<TableKey, int>> keyOfJob;
    keyOfJob.reserve(jobs.size());
    for (const IntegralJob& job : jobs) keyOfJob.push_back(keyOf(job));
    std::vector<std::size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!inOrder) {
      // Table by table, and the jobs that read a table the same way side by side.
      auto rank = [&](std::size_t x) {
        const IntegralJob& job = jobs[x];
        return std::tuple(keyOfJob[x], job.exchange, groupOf_[job.i], groupOf_[job.j]);
      };
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t x, std::size_t y) { return rank(x) < rank(y); });
    }
    // The distinct tables, the positions in the run that read each, and for
    // each position the later ones that read the same table the same way.
    keys_.clear();
    sidesNeeded_.clear();
    uses_.clear();
    tableOf_.assign(order.size(), 0);
    std::vector<std::vector<std::size_t>> peers(order.size());
    std::map<std::tuple<std::size_t, int, bool, int, int>, std::size_t> firstOf;
    std::vector<std::size_t> firstPeer(order.size());
    for (std::size_t pos = 0; pos < order.size(); ++pos) {
      const auto& [key, side] = keyOfJob[order[pos]];
      auto found = std::find(keys_.begin(), keys_.end(), key);
      const auto t = static_cast<std::size_t>(found - keys_.begin());
      if (found == keys_.end()) {
        keys_.push_back(key);
        sidesNeeded_.push_back({false, false});
        uses_.emplace_back();
      }
      sidesNeeded_[t][side] = true;
      uses_[t].push_back(pos);
      tableOf_[pos] = t;
      const IntegralJob& job = jobs[order[pos]];
      auto [first, inserted] =
          firstOf.try_emplace({t, side, job.exchange, groupOf_[job.i], groupOf_[job.j]}, pos);
      firstPeer[pos] = first->second;
      if (!inserted) peers[first->second].push_back(pos);
    }
    tables_.clear();
    tables_.resize(keys_.size());
    usesLeft_.resize(keys_.size());
    for (std::size_t t = 0; t < keys_.size(); ++t) usesLeft_[t] = uses_[t].size();
    nextUse_.assign(keys_.size(), 0);
    done_.assign(order.size(), false);
    liveBytes_ = 0;
    for (std::size_t pos = 0; pos < order.size(); ++pos) {
      if (done_[pos]) continue;
      const IntegralJob& job = jobs[order[pos]];
      const int side = keyOfJob[order[pos]].second;
      const RadialTable& table = acquire(tableOf_[pos]);
      batch_[0] = pos;
      int count = 1;
      if (canRunEarly(job, table, side)) {
        // Peers share the table and the bases, so they are free to run early too.
        for (std::size_t later : peers[firstPeer[pos]]) {
          if (count == kMaxBatch) break;
          if (later > pos && !done_[later]) batch_[count++] = later;
        }
      }
      for (int b = 0; b < count; ++b) batchJobs_[b] = &jobs[order[batch_[b]]];
      evaluate(table, count, side);
      for (int b = 0; b < count; ++b) {
        done_[batch_[b]] = true;
        result(*batchJobs_[b]) = sums_[b];
        release(tableOf_[batch_[b]]);
      }
    }
  }

 private:
  Family selfFamily(int orbital) const { return {groupOf_[orbital], groupOf_[orbital]}; }
  Family crossFamily(int i, int j) const {
    return {std::min(groupOf_[i], groupOf_[j]), std::max(groupOf_[i], groupOf_[j])};
  }

  // The table a job reads and the side: 1 when its first density is of family b.
  std::pair<TableKey, int> keyOf(const IntegralJob& job) const {
    if (job.exchange) return {{job.k, crossFamily(job.i, job.j), crossFamily(job.i, job.j)}, 0};
    const Family first = selfFamily(job.i);
    const Family second = selfFamily(job.j);
    if (second < first) return {{job.k, second, first}, 1};
    return {{job.k, first, second}, 0};
  }

  int slotCount(const Family& f) const {
    const int a = bases_[f.g].count;
    return f.g == f.h ? a * (a + 1) / 2 : a * bases_[f.h].count;
  }

  // m and A of every slot of a family.
  void slotDensities(const Family& f, std::vector<std::int32_t>& m, std::vector<double>& A) const {
    const Basis& bg = bases_[f.g];
    const Basis& bh = bases_[f.h];
    m.assign(static_cast<std::size_t>(slotCount(f)), 0);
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

  const FamilyLayout& layout(const Family& f) {
    auto found = layouts_.find(f);
    if (found != layouts_.end()) return found->second;
    std::vector<std::int32_t> m;
    std::vector<double> A;
    slotDensities(f, m, A);
    FamilyLayout l;
    l.slotAt.resize(m.size());
    std::iota(l.slotAt.begin(), l.slotAt.end(), 0);
    std::stable_sort(l.slotAt.begin(), l.slotAt.end(), [&](int x, int y) { return m[x] < m[y]; });
    const int ng = bases_[f.g].count;
    const int nh = bases_[f.h].count;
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
    return layouts_.emplace(f, std::move(l)).first->second;
  }

  // The densities of a family at order k, in the order of its layout.
  void densitiesOf(const Family& f, std::int32_t k, std::vector<Density>& out) {
    slotDensities(f, slotM_, slotA_);
    const FamilyLayout& l = layout(f);
    out.assign(slotM_.size(), Density{});
    for (std::size_t pos = 0; pos < out.size(); ++pos) {
      Density& d = out[pos];
      d.m = slotM_[l.slotAt[pos]];
      d.A = slotA_[l.slotAt[pos]];
      d.loud = std::int64_t{d.m} < std::int64_t{k} - 2;
    }
  }

  void prepare(std::vector<Density>& densities) {
    for (Density& d : densities) {
      if (!d.loud) d.prepared = radial_.prepare(d.m, d.A);
    }
  }

  std::unique_ptr<RadialTable> fill(std::size_t t) {
    const TableKey& key = keys_[t];
    const std::int32_t k = key.k;
    const bool square = key.a == key.b;
    densitiesOf(key.a, k, rowDensities_);
    if (!square) densitiesOf(key.b, k, colDensities_);
    const std::vector<Density>& cols = square ? rowDensities_ : colDensities_;
    std::int32_t largestQuietM = 0;
    bool loud = false;
    for (const std::vector<Density>* side : {&std::as_const(rowDensities_), &cols}) {
      for (const Density& d : *side) {
        if (!d.loud) largestQuietM = std::max(largestQuietM, d.m);
        loud |= d.loud;
      }
    }
    radial_.reset(k, largestQuietM);
    prepare(rowDensities_);
    if (!square) prepare(colDensities_);

    std::unique_ptr<RadialTable> table = recycled();
    const FamilyLayout& la = layout(key.a);
    const FamilyLayout& lb = layout(key.b);
    const std::size_t R = rowDensities_.size();
    const std::size_t C = cols.size();
    RadialTable::Side& forwardSide = table->sides[0];
    RadialTable::Side& backwardSide = table->sides[square ? 0 : 1];
    const bool forwardNeeded = square || sidesNeeded_[t][0];
    const bool backwardNeeded = square || sidesNeeded_[t][1];
    if (forwardNeeded) {
      forwardSide.values.resize(R * lb.columns);  // every entry is written below
      forwardSide.stride = lb.columns;
      if (loud) forwardSide.events.assign(R * lb.columns, EventLog::kNone);
    }
    if (backwardNeeded && !square) {
      backwardSide.values.resize(C * la.columns);
      backwardSide.stride = la.columns;
      if (loud) backwardSide.events.assign(C * la.columns, EventLog::kNone);
    }
    // Rows r and columns c run over positions; R(r, c) goes to the row of the
    // slot of r and the columns of the slot of c, R(c, r) the other way round.
    struct Place {
      std::size_t first;
      std::size_t second;  // first, if the density has one column
    };
    auto forwardAt = [&](std::size_t r, std::size_t c) {
      const std::size_t row = static_cast<std::size_t>(la.slotAt[r]) * forwardSide.stride;
      const std::array<int, 2>& column = lb.column[lb.slotAt[c]];
      return Place{row + column[0], row + (column[1] < 0 ? column[0] : column[1])};
    };
    auto backwardAt = [&](std::size_t r, std::size_t c) {
      const std::size_t row = static_cast<std::size_t>(lb.slotAt[c]) * backwardSide.stride;
      const std::array<int, 2>& column = la.column[la.slotAt[r]];
      return Place{row + column[0], row + (column[1] < 0 ? column[0] : column[1])};
    };
    EventLog& log = table->log;
    auto loudEntry = [&](const Density& d1, const Density& d2, RadialTable::Side& side, Place at) {
      side.values[at.first] = log.record(
          [&](NumericsDiagnostics& d) { return slaterRadial(k, d1.m, d1.A, d2.m, d2.A, d); },
          side.events[at.first]);
      side.values[at.second] = side.values[at.first];
      side.events[at.second] = side.events[at.first];
    };
    // An entry with a loud density: evaluated in both orders one by one.
    auto entry = [&](std::size_t r, std::size_t c) {
      const Density& d1 = rowDensities_[r];
      const Density& d2 = cols[c];
      if (forwardNeeded) loudEntry(d1, d2, forwardSide, forwardAt(r, c));
      if (backwardNeeded && !(square && r == c)) loudEntry(d2, d1, backwardSide, backwardAt(r, c));
    };
    // Columns [c, end) of one m with a quiet row: kBatch at a time, the last
    // batch padded with its last column.
    auto quietColumns = [&](std::size_t r, std::size_t c, std::size_t end) {
      constexpr int W = DensityRadial::kBatch;
      for (; c < end; c += W) {
        const PreparedDensity* lanes[W];
        for (int l = 0; l < W; ++l) lanes[l] = &cols[std::min(c + l, end - 1)].prepared;
        double forward[W];
        double backward[W];
        radial_.radialBatch(rowDensities_[r].prepared, lanes, forward, backward);
        for (std::size_t l = 0; l < W && c + l < end; ++l) {
          if (forwardNeeded) {
            const Place at = forwardAt(r, c + l);
            forwardSide.values[at.first] = forwardSide.values[at.second] = forward[l];
          }
          if (backwardNeeded) {
            const Place at = backwardAt(r, c + l);
            backwardSide.values[at.first] = backwardSide.values[at.second] = backward[l];
          }
        }
      }
    };
    for (std::size_t r0 = 0; r0 < R; r0 += kRowTile) {
      const std::size_t r1 = std::min(R, r0 + kRowTile);
      for (std::size_t c0 = square ? r0 - r0 % kColumnTile : 0; c0 < C; c0 += kColumnTile) {
        const std::size_t c1 = std::min(C, c0 + kColumnTile);
        for (std::size_t r = r0; r < r1; ++r) {
          for (std::size_t c = square ? std::max(c0, r) : c0; c < c1;) {
            std::size_t end = c + 1;
            while (end < c1 && cols[end].m == cols[c].m) ++end;
            if (rowDensities_[r].loud || cols[c].loud) {
              for (; c < end; ++c) entry(r, c);
            } else {
              quietColumns(r, c, end);
            }
            c = end;
          }
        }
      }
    }
    for (RadialTable::Side& side : table->sides) {
      bool any = false;
      for (std::int32_t e : side.events) {
        any |= e != EventLog::kNone;
        side.stops |= log.stops(e);
      }
      if (!any) side.events.clear();
    }
    return table;
  }

  const RadialTable& acquire(std::size_t t) {
    if (!tables_[t]) {
      makeRoom(t);
      tables_[t] = fill(t);
      liveBytes_ += tables_[t]->bytes();
    }
    return *tables_[t];
  }

  // One reader of table t is done; the table goes after its last one.
  void release(std::size_t t) {
    if (--usesLeft_[t] == 0) drop(t);
  }

  // The position of the next reader of table t that has not run yet.
  std::size_t nextUse(std::size_t t) {
    while (done_[uses_[t][nextUse_[t]]]) ++nextUse_[t];
    return uses_[t][nextUse_[t]];
  }

  void drop(std::size_t t) {
    liveBytes_ -= tables_[t]->bytes();
    if (spares_.size() < kSpareTables) {
      spares_.push_back(std::move(tables_[t]));
    } else {
      tables_[t].reset();
    }
  }

  // A table to fill: a dropped one if there is one, so that its storage is
  // used again instead of new pages.
  std::unique_ptr<RadialTable> recycled() {
    if (spares_.empty()) return std::make_unique<RadialTable>();
    std::unique_ptr<RadialTable> table = std::move(spares_.back());
    spares_.pop_back();
    for (RadialTable::Side& side : table->sides) {
      side.events.clear();  // the values are all written again
      side.stride = 0;
      side.stops = false;
    }
    table->log.clear();
    return table;
  }

  // Drops tables, those needed farthest ahead first, until the table about to
  // be filled fits in the budget (it always may be filled).
  void makeRoom(std::size_t t) {
    const std::size_t R = static_cast<std::size_t>(slotCount(keys_[t].a));
    const std::size_t C = static_cast<std::size_t>(slotCount(keys_[t].b));
    const std::size_t estimate =
        (R * layout(keys_[t].b).columns + (keys_[t].a == keys_[t].b ? 0 : C * layout(keys_[t].a).columns)) *
        sizeof(double);
    while (liveBytes_ + estimate > kTableBudget) {
      std::size_t farthest = tables_.size();
      std::size_t farthestUse = 0;
      for (std::size_t u = 0; u < tables_.size(); ++u) {
        if (!tables_[u] || u == t) continue;
        const std::size_t use = nextUse(u);
        if (farthest == tables_.size() || use > farthestUse) {
          farthest = u;
          farthestUse = use;
        }
      }
      if (farthest == tables_.size()) return;
      drop(farthest);
    }
  }

  // Whether the job's reports can no longer be seen and it cannot stop, or
  // it reports nothing: then its place in the sequence is free.
  bool canRunEarly(const IntegralJob& job, const RadialTable& table, int side) const {
    const Basis& bi = bases_[groupOf_[job.i]];
    const Basis& bj = bases_[groupOf_[job.j]];
    const RadialTable::Side& s = table.sides[side];
    const bool events = !s.events.empty() || bi.loudNorms || bj.loudNorms;
    const bool stops = s.stops || bi.log.anyStop() || bj.log.anyStop();
    return !events || (!messages_ && !stops);
  }

  // The sums of batchJobs_[0..count) into sums_: jobs that read `table` the
  // same way, all free to run early, or one job alone.
  void evaluate(const RadialTable& table, int count, int side) {
    const IntegralJob& job = *batchJobs_[0];
    const Basis& bi = bases_[groupOf_[job.i]];
    const Basis& bj = bases_[groupOf_[job.j]];
    const int ni = bi.count;
    const int nj = bj.count;
    for (int b = 0; b < count; ++b) {
      const WfTable& ti = wf_.tables[batchJobs_[b]->i];
      const WfTable& tj = wf_.tables[batchJobs_[b]->j];
      for (int t = 0; t < ni; ++t) Ci_[t * count + b] = ti.terms[t].C;
      for (int t = 0; t < nj; ++t) Cj_[t * count + b] = tj.terms[t].C;
      for (int x = 0; x < ni; ++x) {
        for (int z = 0; z < nj; ++z) products_[(x * nj + z) * count + b] = ti.terms[x].C * tj.terms[z].C;
      }
    }
    // Rows by slot, columns by ordered pair of terms (see FamilyLayout).
    if (job.exchange) {
      const int gi = groupOf_[job.i];
      const int gj = groupOf_[job.j];
      for (int a = 0; a < ni; ++a) {
        for (int b = 0; b < nj; ++b) {
          rowSlots_[a * nj + b] = crossSlot(job.i, a, job.j, b);
          colSlots_[a * nj + b] = gi < gj ? b * ni + a : a * nj + b;
        }
      }
    } else {
      for (int x = 0; x < ni; ++x) {
        for (int w = 0; w < ni; ++w) rowSlots_[x * ni + w] = triangle(x, w);
      }
      for (int y = 0; y < nj; ++y) {
        for (int z = 0; z < nj; ++z) colSlots_[y * nj + z] = y * nj + z;  // density (z, y) at (y, z)
      }
    }
    const Kernel kernel{ni, nj, Ci_.data(), Cj_.data(), bi.N.data(), bj.N.data(),
                        products_.data(), rowSlots_.data(), colSlots_.data()};
    const RadialTable::Side& s = table.sides[side];
    const TableSource source{s.values.data(), s.stride};
    if (count > 1 || canRunEarly(job, table, side)) {
      if (job.exchange) {
        batchKernel<true>(count, kernel, source, sums_);
      } else {
        batchKernel<false>(count, kernel, source, sums_);
      }
      return;
    }
    const Replay replay{bi, bj, s, table.log, diagnostics_, messages_};
    sums_[0] = job.exchange ? replayKernel<true>(kernel, source, replay)
                            : replayKernel<false>(kernel, source, replay);
  }

  // The slot of the density of term a of orbital i with term b of orbital j.
  int crossSlot(int i, int a, int j, int b) const {
    const int gi = groupOf_[i];
    const int gj = groupOf_[j];
    if (gi == gj) return triangle(a, b);
    if (gi < gj) return a * bases_[gj].count + b;
    return b * bases_[gi].count + a;
  }

  double& result(const IntegralJob& job) {
    return job.exchange ? result_.exchange[job.k][job.i][job.j] : result_.coulomb[job.k][job.i][job.j];
  }

  const WaveFunction& wf_;
  Evaluation& result_;
  NumericsDiagnostics& diagnostics_;
  bool messages_ = true;  // the receiver still shows reports
  std::vector<int> groupOf_;  // per orbital
  std::vector<Basis> bases_;
  DensityRadial radial_;
  std::map<Family, FamilyLayout> layouts_;
  std::vector<Density> rowDensities_;
  std::vector<Density> colDensities_;
  std::vector<std::int32_t> slotM_;
  std::vector<double> slotA_;
  // The tables of the current run, the positions that read each, and the
  // position of each one's next reader.
  std::vector<TableKey> keys_;
  std::vector<std::array<bool, 2>> sidesNeeded_;
  std::vector<std::vector<std::size_t>> uses_;
  std::vector<std::size_t> tableOf_;   // per position
  std::vector<std::size_t> usesLeft_;  // per table: readers still to run
  std::vector<std::size_t> nextUse_;   // per table: index into uses_ of its next reader
  std::vector<bool> done_;             // per position
  std::vector<std::unique_ptr<RadialTable>> tables_;
  std::vector<std::unique_ptr<RadialTable>> spares_;
  std::size_t liveBytes_ = 0;
  // The jobs about to run, and their interleaved coefficients.
  std::size_t batch_[kMaxBatch] = {};
  const IntegralJob* batchJobs_[kMaxBatch] = {};
  std::vector<double> Ci_ = std::vector<double>(kMaxTerms * kMaxBatch);
  std::vector<double> Cj_ = std::vector<double>(kMaxTerms * kMaxBatch);
  std::vector<double> products_ = std::vector<double>(kMaxTerms * kMaxTerms * kMaxBatch);
  std::array<int, kMaxTerms * kMaxTerms> rowSlots_{};
  std::array<int, kMaxTerms * kMaxTerms> colSlots_{};
  double sums_[kMaxBatch] = {};
};

}  // namespace

bool isQuietJob(const WaveFunction& wf, const IntegralJob& job) {
  const std::int32_t smallestI = smallestN(wf.tables[job.i]);
  const std::int32_t smallestJ = smallestN(wf.tables[job.j]);
  if (!normFactorIsQuiet(smallestI) || !normFactorIsQuiet(smallestJ)) return false;
  const std::int64_t ni = smallestI;
  const std::int64_t nj = smallestJ;
  // The smallest m of a density is the sum of the two smallest n, less 2.
  if (job.exchange) return job.k <= ni + nj;
  return job.k <= 2 * ni && job.k <= 2 * nj;
}

void evaluateIntegralJobs(const WaveFunction& wf, std::span<const IntegralJob> quiet,
                          std::span<const IntegralJob> loud, Evaluation& result,
                          NumericsDiagnostics& diagnostics) {
  if (quiet.empty() && loud.empty()) return;
  // The engine keeps its work arrays in itself: on the heap, not the stack.
  auto engine = std::make_unique<IntegralEngine>(wf, result, diagnostics);
  engine->run(quiet, false);
  engine->run(loud, true);
}

}  // namespace stotab
