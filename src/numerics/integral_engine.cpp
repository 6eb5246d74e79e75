#include "numerics/integral_engine.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <tuple>
#include <utility>

#include "numerics/lanes.h"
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

}  // namespace

IntegralEngine::IntegralEngine(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics,
                               const Compute& compute)
    : wf_(wf), result_(result), diagnostics_(diagnostics), compute_(compute), radial_(compute.avx2) {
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

void IntegralEngine::plan(std::span<const IntegralJob> jobs, const std::vector<std::size_t>& order) {
  keys_.clear();
  sidesNeeded_.clear();
  uses_.clear();
  tableOf_.assign(order.size(), 0);
  peers_.assign(order.size(), {});
  firstPeer_.assign(order.size(), 0);
  std::map<std::tuple<std::size_t, int, bool, int, int>, std::size_t> firstOf;
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    const IntegralJob& job = jobs[order[pos]];
    const auto [key, side] = keyOf(job);
    auto found = std::find(keys_.begin(), keys_.end(), key);
    const auto t = static_cast<std::size_t>(found - keys_.begin());
    if (found == keys_.end()) {
      keys_.push_back(key);
      sidesNeeded_.push_back({false, false});
      uses_.emplace_back();
      layout(key.a);
      layout(key.b);
    }
    sidesNeeded_[t][side] = true;
    uses_[t].push_back(pos);
    tableOf_[pos] = t;
    auto [first, inserted] =
        firstOf.try_emplace({t, side, job.exchange, groupOf_[job.i], groupOf_[job.j]}, pos);
    firstPeer_[pos] = first->second;
    if (!inserted) peers_[first->second].push_back(pos);
  }
}

void IntegralEngine::runAnyOrder(std::span<const IntegralJob> jobs) {
  if (jobs.empty()) return;
  // Table by table, and the jobs that read a table the same way side by side.
  std::vector<std::size_t> order(jobs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto rank = [&](std::size_t x) {
    const IntegralJob& job = jobs[x];
    return std::tuple(keyOf(job), job.exchange, groupOf_[job.i], groupOf_[job.j]);
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return rank(x) < rank(y); });
  plan(jobs, order);
  // The batches of each table: the jobs that read it the same way, up to
  // kMaxBatch at a time.
  struct Batch {
    int side = 0;
    int count = 0;
    const IntegralJob* jobs[kMaxBatch] = {};
  };
  std::vector<std::vector<Batch>> batchesOf(keys_.size());
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    if (firstPeer_[pos] != pos) continue;
    std::vector<Batch>& batches = batchesOf[tableOf_[pos]];
    const int side = keyOf(jobs[order[pos]]).second;
    const std::size_t members = 1 + peers_[pos].size();
    for (std::size_t m = 0; m < members; ++m) {
      if (m % kMaxBatch == 0) batches.push_back(Batch{side, 0, {}});
      Batch& batch = batches.back();
      batch.jobs[batch.count++] = &jobs[order[m == 0 ? pos : peers_[pos][m - 1]]];
    }
  }

  // The threads are worth it only for enough work: the integrals of the
  // tables and, about fifty to one, the terms of the sums.
  std::int64_t integrals = 0;
  for (const TableKey& key : keys_) {
    integrals += std::int64_t{slotCount(bases_, key.a)} * slotCount(bases_, key.b);
  }
  for (const IntegralJob& job : jobs) {
    const std::int64_t ni = bases_[groupOf_[job.i]].count;
    const std::int64_t nj = bases_[groupOf_[job.j]].count;
    integrals += ni * ni * nj * nj / 50;
  }
  const Compute compute = compute_.forWork(integrals);

  auto current = std::make_unique<RadialTable>();
  auto next = std::make_unique<RadialTable>();
  fill(0, *current);
  for (std::size_t t = 0; t < keys_.size(); ++t) {
    const RadialTable& table = *current;
    compute.forEach(2, [&](std::size_t part) {
      if (part == 1) {
        if (t + 1 < keys_.size()) fill(t + 1, *next);
        return;
      }
      const std::vector<Batch>& batches = batchesOf[t];
      if (batchWork_.size() < batches.size()) batchWork_.resize(batches.size());
      compute.forEach(batches.size(), [&](std::size_t b) {
        const Batch& batch = batches[b];
        BatchWork& work = batchWork_[b];
        evaluate(table, batch.jobs, batch.count, batch.side, work);
        for (int j = 0; j < batch.count; ++j) result(*batch.jobs[j]) = work.sums[j];
      });
    });
    std::swap(current, next);
  }
}

void IntegralEngine::runInOrder(std::span<const IntegralJob> jobs) {
  if (jobs.empty()) return;
  messages_ = !diagnostics_.muted();
  std::vector<std::size_t> order(jobs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  plan(jobs, order);
  tables_.clear();
  tables_.resize(keys_.size());
  usesLeft_.resize(keys_.size());
  for (std::size_t t = 0; t < keys_.size(); ++t) usesLeft_[t] = uses_[t].size();
  nextUse_.assign(keys_.size(), 0);
  done_.assign(order.size(), false);
  liveBytes_ = 0;
  std::size_t batch[kMaxBatch] = {};
  const IntegralJob* batchJobs[kMaxBatch] = {};
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    if (done_[pos]) continue;
    const IntegralJob& job = jobs[order[pos]];
    const int side = keyOf(job).second;
    const RadialTable& table = acquire(tableOf_[pos]);
    batch[0] = pos;
    int count = 1;
    if (canRunEarly(job, table, side)) {
      // Peers share the table and the bases, so they are free to run early too.
      for (std::size_t later : peers_[firstPeer_[pos]]) {
        if (count == kMaxBatch) break;
        if (later > pos && !done_[later]) batch[count++] = later;
      }
    }
    for (int b = 0; b < count; ++b) batchJobs[b] = &jobs[order[batch[b]]];
    evaluate(table, batchJobs, count, side, work_);
    for (int b = 0; b < count; ++b) {
      done_[batch[b]] = true;
      result(*batchJobs[b]) = work_.sums[b];
      release(tableOf_[batch[b]]);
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
  out.assign(slotM_.size(), Density{});
  for (std::size_t slot = 0; slot < out.size(); ++slot) {
    Density& d = out[slot];
    d.m = slotM_[slot];
    d.A = slotA_[slot];
    d.loud = std::int64_t{d.m} < std::int64_t{k} - 2;
  }
}

void IntegralEngine::prepare(std::vector<Density>& densities) {
  for (Density& d : densities) {
    if (!d.loud) d.prepared = radial_.prepare(d.m, d.A);
  }
}

void IntegralEngine::fill(std::size_t t, RadialTable& table) {
  const TableKey& key = keys_[t];
  const std::int32_t k = key.k;
  const bool square = key.a == key.b;
  // The rows are the first densities of the side the sums read, so that its
  // entries go straight to their rows: those of family b when only side 1 is
  // read (side 0 then holds nothing).
  const bool swapped = !square && !sidesNeeded_[t][0];
  const Family& rowFamily = swapped ? key.b : key.a;
  const Family& columnFamily = swapped ? key.a : key.b;
  densitiesOf(rowFamily, k, rowDensities_);
  if (!square) densitiesOf(columnFamily, k, colDensities_);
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

  for (RadialTable::Side& side : table.sides) {
    side.events.clear();
    side.stops = false;
  }
  table.log.clear();
  const FamilyLayout& la = layout(rowFamily);
  const FamilyLayout& lb = layout(columnFamily);
  const std::size_t R = rowDensities_.size();
  const std::size_t C = cols.size();
  const int forwardIndex = swapped ? 1 : 0;
  const int backwardIndex = square ? 0 : 1 - forwardIndex;
  RadialTable::Side& forwardSide = table.sides[forwardIndex];
  RadialTable::Side& backwardSide = table.sides[backwardIndex];
  const bool forwardNeeded = square || sidesNeeded_[t][forwardIndex];
  const bool backwardNeeded = square || sidesNeeded_[t][backwardIndex];
  // Every entry of a side in use is written below.
  const std::size_t forwardEntries = forwardNeeded ? R * lb.columns : 0;
  const std::size_t backwardEntries = backwardNeeded && !square ? C * la.columns : 0;
  if (swapped) {
    table.shape(backwardEntries > 0 ? C : 0, la.columns, forwardNeeded ? R : 0, lb.columns);
  } else {
    table.shape(forwardNeeded ? R : 0, lb.columns, backwardEntries > 0 ? C : 0, la.columns);
  }
  if (loud) {
    table.sides[forwardIndex].events.assign(forwardEntries, EventLog::kNone);
    table.sides[1 - forwardIndex].events.assign(backwardEntries, EventLog::kNone);
  }
  // Rows r and columns c are slots; R(r, c) goes to row r and the columns of
  // slot c, R(c, r) the other way round.
  struct Place {
    std::size_t first;
    std::size_t second;  // first, if the density has one column
  };
  auto forwardAt = [&](int r, int c) {
    const std::size_t row = static_cast<std::size_t>(r) * forwardSide.stride;
    const std::array<int, 2>& column = lb.column[c];
    return Place{row + column[0], row + (column[1] < 0 ? column[0] : column[1])};
  };
  auto backwardAt = [&](int r, int c) {
    const std::size_t row = static_cast<std::size_t>(c) * backwardSide.stride;
    const std::array<int, 2>& column = la.column[r];
    return Place{row + column[0], row + (column[1] < 0 ? column[0] : column[1])};
  };
  EventLog& log = table.log;
  auto loudEntry = [&](const Density& d1, const Density& d2, RadialTable::Side& side, Place at) {
    side.values[at.first] = log.record(
        [&](NumericsDiagnostics& d) { return slaterRadial(k, d1.m, d1.A, d2.m, d2.A, d); },
        side.events[at.first]);
    side.values[at.second] = side.values[at.first];
    side.events[at.second] = side.events[at.first];
  };
  // An entry with a loud density: evaluated in both orders one by one.
  auto entry = [&](int r, int c) {
    const Density& d1 = rowDensities_[r];
    const Density& d2 = cols[c];
    if (forwardNeeded) loudEntry(d1, d2, forwardSide, forwardAt(r, c));
    if (backwardNeeded && !(square && r == c)) loudEntry(d2, d1, backwardSide, backwardAt(r, c));
  };
  // The quiet columns of every column block in runs of one m (a block is in
  // order of m, and within one m in order of slot), packed for the radial
  // integrals; its loud columns (m below the order, so at its start) apart.
  runs_.clear();
  runSlots_.clear();
  runDensities_.clear();
  runColumns_.clear();
  loudColumns_.clear();
  columnBlocks_.clear();
  for (const std::vector<int>& block : lb.columnBlocks) {
    ColumnBlock cb{runs_.size(), runs_.size(), runSlots_.size(), runSlots_.size(), loudColumns_.size(),
                   loudColumns_.size()};
    for (int c : block) {
      if (cols[c].loud) {
        loudColumns_.push_back(c);
        continue;
      }
      if (runs_.size() == cb.firstRun || cols[runSlots_[runs_.back().first]].m != cols[c].m) {
        runs_.push_back(ColumnRun{{}, runSlots_.size()});
      }
      runSlots_.push_back(c);
      runDensities_.push_back(&cols[c].prepared);
      const std::array<int, 2>& column = lb.column[c];
      runColumns_.push_back({column[0], column[1] < 0 ? column[0] : column[1]});
    }
    cb.endRun = runs_.size();
    cb.endSlot = runSlots_.size();
    cb.endLoud = loudColumns_.size();
    columnBlocks_.push_back(cb);
  }
  for (std::size_t run = 0; run < runs_.size(); ++run) {
    const std::size_t end = run + 1 < runs_.size() ? runs_[run + 1].first : runSlots_.size();
    runs_[run].group =
        radial_.pack(runDensities_.data() + runs_[run].first, static_cast<int>(end - runs_[run].first));
  }

  // The rows of one row block against every column block. A square table
  // evaluates each pair r <= c once, for both of its entries. A quiet row
  // takes each run of columns at once, its integrals side by side into a
  // stretch of values: R(r, c) then goes to row r, and R(c, r) waits in a
  // staging tile until the block's rows are done, to go to the rows c one
  // stretch after the other (each of those rows is far from the next).
  // Blocks write disjoint entries, so they may be filled side by side;
  // recorded events go to the one log and keep the fill on this thread.
  // A staged row takes an odd number of cache lines, so that the rows of one
  // column of the tile fall into different sets of the cache.
  std::size_t widestBlock = 0;
  for (const ColumnBlock& cb : columnBlocks_) widestBlock = std::max(widestBlock, cb.endSlot - cb.firstSlot);
  constexpr std::size_t kLine = 64 / sizeof(double);
  constexpr std::size_t kFlushAhead = 4;
  const std::size_t stagedLines = (widestBlock + kLine - 1) / kLine;
  const std::size_t stagedStride = kLine * (stagedLines % 2 == 0 ? stagedLines + 1 : stagedLines);
  // Row blocks filled one after the other share one staging tile.
  const Compute blocks = loud ? compute_.onCaller() : compute_.forWork(std::int64_t(R * C));
  const bool shared = blocks.threads() == 1;
  const std::size_t tiles = shared ? 1 : la.rowBlocks.size();
  if (staging_.size() < tiles) staging_.resize(tiles);
  auto rowBlock = [&](std::size_t rb) {
    const std::vector<int>& rows = la.rowBlocks[rb];
    double forward[kMaxColumnBlockSlots + DensityRadial::kBatch];
    double unused[kMaxColumnBlockSlots + DensityRadial::kBatch];  // R(c, r) of a side not read
    std::vector<double>& staging = staging_[shared ? 0 : rb];
    if (backwardNeeded) staging.resize(std::max(staging.size(), rows.size() * stagedStride + DensityRadial::kBatch));
    double* const staged = staging.data();
    std::vector<std::array<int, 2>> rowColumns(rows.size());
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
      const std::array<int, 2>& column = la.column[rows[ri]];
      rowColumns[ri] = {column[0], column[1] < 0 ? column[0] : column[1]};
    }
    for (std::size_t b = 0; b < columnBlocks_.size(); ++b) {
      const ColumnBlock& cb = columnBlocks_[b];
      const std::size_t width = cb.endSlot - cb.firstSlot;
      for (std::size_t ri = 0; ri < rows.size(); ++ri) {
        const int r = rows[ri];
        if (rowDensities_[r].loud) {
          for (int c : lb.columnBlocks[b]) {
            if (!square || c >= r) entry(r, c);
          }
          continue;
        }
        const PreparedDensity& d1 = rowDensities_[r].prepared;
        double* forwardRow = forwardSide.values + static_cast<std::size_t>(r) * forwardSide.stride;
        for (std::size_t run = cb.firstRun; run < cb.endRun; ++run) {
          const DensityRadial::Group& group = runs_[run].group;
          const std::size_t first = runs_[run].first;
          const int* slots = runSlots_.data() + first;
          const int start = square ? static_cast<int>(std::lower_bound(slots, slots + group.count, r) - slots) : 0;
          if (start == group.count) continue;
          // Its values stretch a few past the run's end, over places written later.
          double* backward =
              backwardNeeded ? staged + ri * stagedStride + (first - cb.firstSlot) + start : unused;
          radial_.radialGroup(d1, group, runDensities_.data() + first, start, forward, backward);
          if (forwardNeeded) {
            const std::array<int, 2>* columns = runColumns_.data() + first;
            for (int s = start; s < group.count; ++s) {
              const double value = forward[s - start];
              forwardRow[columns[s][0]] = value;
              forwardRow[columns[s][1]] = value;
            }
          }
        }
        for (std::size_t l = cb.firstLoud; l < cb.endLoud; ++l) {
          const int c = loudColumns_[l];
          if (!square || c >= r) entry(r, c);
        }
      }
      if (!backwardNeeded) continue;
      // The rows of a block are in increasing order: a square table has
      // R(c, r) of the rows r <= c.
      // The rows c lie far apart in a table larger than the cache: the lines
      // of the row kFlushAhead places on are asked for while this one is written.
      auto rowEnd = [&](int c) {
        return square ? static_cast<std::size_t>(std::upper_bound(rows.begin(), rows.end(), c) - rows.begin())
                      : rows.size();
      };
      for (std::size_t pos = 0; pos < width; ++pos) {
        const int c = runSlots_[cb.firstSlot + pos];
        double* backwardRow = backwardSide.values + static_cast<std::size_t>(c) * backwardSide.stride;
        const std::size_t end = rowEnd(c);
        if (pos + kFlushAhead < width) {
          const int ahead = runSlots_[cb.firstSlot + pos + kFlushAhead];
          const double* aheadRow = backwardSide.values + static_cast<std::size_t>(ahead) * backwardSide.stride;
          const std::size_t aheadEnd = rowEnd(ahead);
          for (std::size_t ri = 0; ri < aheadEnd; ri += kLine) {
            const std::size_t last = std::min(ri + kLine, aheadEnd) - 1;
            __builtin_prefetch(aheadRow + rowColumns[ri][0], 1);
            __builtin_prefetch(aheadRow + rowColumns[last][0], 1);
            if (rowColumns[ri][1] != rowColumns[ri][0]) {
              __builtin_prefetch(aheadRow + rowColumns[ri][1], 1);
              __builtin_prefetch(aheadRow + rowColumns[last][1], 1);
            }
          }
        }
        const double* value = staged + pos;
        for (std::size_t ri = 0; ri < end; ++ri) {
          if (loud && rowDensities_[rows[ri]].loud) continue;
          backwardRow[rowColumns[ri][0]] = value[ri * stagedStride];
          backwardRow[rowColumns[ri][1]] = value[ri * stagedStride];
        }
      }
    }
  };
  blocks.forEach(la.rowBlocks.size(), rowBlock);
  for (RadialTable::Side& side : table.sides) {
    bool any = false;
    for (std::int32_t e : side.events) {
      any |= e != EventLog::kNone;
      side.stops |= log.stops(e);
    }
    if (!any) side.events.clear();
  }
}

const RadialTable& IntegralEngine::acquire(std::size_t t) {
  if (!tables_[t]) {
    makeRoom(t);
    tables_[t] = recycled();
    fill(t, *tables_[t]);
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

Kernel IntegralEngine::kernelFor(const IntegralJob* const* jobs, int count, int lanes, BatchWork& work) const {
  const IntegralJob& job = *jobs[0];
  const Basis& bi = bases_[groupOf_[job.i]];
  const Basis& bj = bases_[groupOf_[job.j]];
  const int ni = bi.count;
  const int nj = bj.count;
  work.Ci.resize(static_cast<std::size_t>(ni * lanes));
  work.Cj.resize(static_cast<std::size_t>(nj * lanes));
  work.products.resize(static_cast<std::size_t>(ni * nj * lanes));
  for (int b = 0; b < lanes; ++b) {
    const IntegralJob& lane = *jobs[std::min(b, count - 1)];  // the last job again in padding lanes
    const WfTable& ti = wf_.tables[lane.i];
    const WfTable& tj = wf_.tables[lane.j];
    for (int t = 0; t < ni; ++t) work.Ci[t * lanes + b] = ti.terms[t].C;
    for (int t = 0; t < nj; ++t) work.Cj[t * lanes + b] = tj.terms[t].C;
    for (int x = 0; x < ni; ++x) {
      for (int z = 0; z < nj; ++z) work.products[(x * nj + z) * lanes + b] = ti.terms[x].C * tj.terms[z].C;
    }
  }
  // Rows by slot, columns by ordered pair of terms (see FamilyLayout).
  if (job.exchange) {
    const int gi = groupOf_[job.i];
    const int gj = groupOf_[job.j];
    work.rowSlots.resize(static_cast<std::size_t>(ni * nj));
    work.colSlots.resize(static_cast<std::size_t>(ni * nj));
    for (int a = 0; a < ni; ++a) {
      for (int b = 0; b < nj; ++b) {
        work.rowSlots[a * nj + b] = crossSlot(job.i, a, job.j, b);
        work.colSlots[a * nj + b] = gi < gj ? b * ni + a : a * nj + b;
      }
    }
  } else {
    work.rowSlots.resize(static_cast<std::size_t>(ni * ni));
    work.colSlots.resize(static_cast<std::size_t>(nj * nj));
    for (int x = 0; x < ni; ++x) {
      for (int w = 0; w < ni; ++w) work.rowSlots[x * ni + w] = triangle(x, w);
    }
    for (int y = 0; y < nj; ++y) {
      for (int z = 0; z < nj; ++z) work.colSlots[y * nj + z] = y * nj + z;  // density (z, y) at (y, z)
    }
  }
  return Kernel{ni, nj, work.Ci.data(), work.Cj.data(), bi.N.data(), bj.N.data(),
                work.products.data(), work.rowSlots.data(), work.colSlots.data()};
}

void IntegralEngine::evaluate(const RadialTable& table, const IntegralJob* const* jobs, int count, int side,
                              BatchWork& work) {
  const IntegralJob& job = *jobs[0];
  // Several jobs run in lanes of whole vectors, the last one again in the
  // lanes left over: every lane adds its own sum in its own order.
  const int lanes = count == 1 ? 1 : (count + kLanes - 1) / kLanes * kLanes;
  const Kernel kernel = kernelFor(jobs, count, lanes, work);
  const RadialTable::Side& s = table.sides[side];
  const TableSource source{s.values, s.stride};
  if (count > 1 || canRunEarly(job, table, side)) {
    if (job.exchange) {
      batchKernel<true>(lanes, kernel, source, work.sums, compute_.avx2);
    } else {
      batchKernel<false>(lanes, kernel, source, work.sums, compute_.avx2);
    }
    return;
  }
  const Replay replay{bases_[groupOf_[job.i]], bases_[groupOf_[job.j]], s, table.log, diagnostics_, messages_};
  work.sums[0] = job.exchange ? replayKernel<true>(kernel, source, replay)
                              : replayKernel<false>(kernel, source, replay);
}

int IntegralEngine::crossSlot(int i, int a, int j, int b) const {
  const int gi = groupOf_[i];
  const int gj = groupOf_[j];
  if (gi == gj) return triangle(a, b);
  if (gi < gj) return b * bases_[gi].count + a;
  return a * bases_[gj].count + b;
}

double& IntegralEngine::result(const IntegralJob& job) {
  return job.exchange ? result_.exchange[job.k][job.i][job.j] : result_.coulomb[job.k][job.i][job.j];
}

}  // namespace stotab::fast_integrals
