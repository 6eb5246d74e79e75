#include "numerics/integral_engine.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>

#include "numerics/orbital_terms.h"
#include "numerics/recorded_events.h"
#include "numerics/slater_radial.h"

namespace stotab::fast_integrals {

namespace {

// Tables above this many bytes in all are released early, those needed
// farthest ahead first (they are filled again when needed).
constexpr std::size_t kTableBudget = std::size_t{2} << 30;

// Dropped tables kept for their storage.
constexpr std::size_t kSpareTables = 2;

// Entries are filled in tiles of this many rows and columns, so that the
// transposed writes stay in cache.
constexpr std::size_t kRowTile = 64;
constexpr std::size_t kColumnTile = 256;

}  // namespace

IntegralEngine::IntegralEngine(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics)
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

void IntegralEngine::run(std::span<const IntegralJob> jobs, bool inOrder) {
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

Family IntegralEngine::selfFamily(int orbital) const { return {groupOf_[orbital], groupOf_[orbital]}; }

Family IntegralEngine::crossFamily(int i, int j) const {
  return {std::min(groupOf_[i], groupOf_[j]), std::max(groupOf_[i], groupOf_[j])};
}

std::pair<TableKey, int> IntegralEngine::keyOf(const IntegralJob& job) const {
  if (job.exchange) return {{job.k, crossFamily(job.i, job.j), crossFamily(job.i, job.j)}, 0};
  const Family first = selfFamily(job.i);
  const Family second = selfFamily(job.j);
  if (second < first) return {{job.k, second, first}, 1};
  return {{job.k, first, second}, 0};
}

const FamilyLayout& IntegralEngine::layout(const Family& f) {
  auto found = layouts_.find(f);
  if (found != layouts_.end()) return found->second;
  return layouts_.emplace(f, makeLayout(bases_, f)).first->second;
}

void IntegralEngine::densitiesOf(const Family& f, std::int32_t k, std::vector<Density>& out) {
  slotDensities(bases_, f, slotM_, slotA_);
  const FamilyLayout& l = layout(f);
  out.assign(slotM_.size(), Density{});
  for (std::size_t pos = 0; pos < out.size(); ++pos) {
    Density& d = out[pos];
    d.m = slotM_[l.slotAt[pos]];
    d.A = slotA_[l.slotAt[pos]];
    d.loud = std::int64_t{d.m} < std::int64_t{k} - 2;
  }
}

void IntegralEngine::prepare(std::vector<Density>& densities) {
  for (Density& d : densities) {
    if (!d.loud) d.prepared = radial_.prepare(d.m, d.A);
  }
}

std::unique_ptr<RadialTable> IntegralEngine::fill(std::size_t t) {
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

const RadialTable& IntegralEngine::acquire(std::size_t t) {
  if (!tables_[t]) {
    makeRoom(t);
    tables_[t] = fill(t);
    liveBytes_ += tables_[t]->bytes();
  }
  return *tables_[t];
}

void IntegralEngine::release(std::size_t t) {
  if (--usesLeft_[t] == 0) drop(t);
}

std::size_t IntegralEngine::nextUse(std::size_t t) {
  while (done_[uses_[t][nextUse_[t]]]) ++nextUse_[t];
  return uses_[t][nextUse_[t]];
}

void IntegralEngine::drop(std::size_t t) {
  liveBytes_ -= tables_[t]->bytes();
  if (spares_.size() < kSpareTables) {
    spares_.push_back(std::move(tables_[t]));
  } else {
    tables_[t].reset();
  }
}

std::unique_ptr<RadialTable> IntegralEngine::recycled() {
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

void IntegralEngine::makeRoom(std::size_t t) {
  const std::size_t R = static_cast<std::size_t>(slotCount(bases_, keys_[t].a));
  const std::size_t C = static_cast<std::size_t>(slotCount(bases_, keys_[t].b));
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

bool IntegralEngine::canRunEarly(const IntegralJob& job, const RadialTable& table, int side) const {
  const Basis& bi = bases_[groupOf_[job.i]];
  const Basis& bj = bases_[groupOf_[job.j]];
  const RadialTable::Side& s = table.sides[side];
  const bool events = !s.events.empty() || bi.loudNorms || bj.loudNorms;
  const bool stops = s.stops || bi.log.anyStop() || bj.log.anyStop();
  return !events || (!messages_ && !stops);
}

void IntegralEngine::evaluate(const RadialTable& table, int count, int side) {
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

int IntegralEngine::crossSlot(int i, int a, int j, int b) const {
  const int gi = groupOf_[i];
  const int gj = groupOf_[j];
  if (gi == gj) return triangle(a, b);
  if (gi < gj) return a * bases_[gj].count + b;
  return b * bases_[gi].count + a;
}

double& IntegralEngine::result(const IntegralJob& job) {
  return job.exchange ? result_.exchange[job.k][job.i][job.j] : result_.coulomb[job.k][job.i][job.j];
}

}  // namespace stotab::fast_integrals
