#pragma once
// The engine of the fast integral route: it groups the jobs of a run by the
// table of R^k they read, fills each table before its first reader and
// releases it after its last (within a budget of memory), and runs the sums
// of jobs that read a table the same way together through the kernels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "model/wave_function.h"
#include "numerics/compute.h"
#include "numerics/density_radial.h"
#include "numerics/evaluation.h"
#include "numerics/fast_integrals.h"
#include "numerics/integral_kernels.h"
#include "numerics/integral_tables.h"

namespace stotab::fast_integrals {

class IntegralEngine {
 public:
  IntegralEngine(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics,
                 const Compute& compute);

  // Evaluates jobs that report nothing and cannot stop, table by table: the
  // sums that read one table share out among the threads while the next table
  // is filled, so that at most two tables are held at once.
  void runAnyOrder(std::span<const IntegralJob> jobs);

  // Evaluates the jobs in the order given, on the caller's thread. Jobs that
  // read one table the same way run together when nothing they report can be
  // seen (a later one joins an earlier one only then, so that its place in
  // the sequence does not matter).
  void runInOrder(std::span<const IntegralJob> jobs);

 private:
  // What one kernel call reads besides the table, for up to kMaxBatch jobs.
  struct BatchWork {
    std::vector<double> Ci;
    std::vector<double> Cj;
    std::vector<double> products;
    std::vector<int> rowSlots;
    std::vector<int> colSlots;
    double sums[kMaxBatch] = {};
  };

  Family selfFamily(int orbital) const;
  Family crossFamily(int i, int j) const;

  // The table a job reads and the side: 1 when its first density is of family b.
  std::pair<TableKey, int> keyOf(const IntegralJob& job) const;

  // Finds the tables the jobs read, taken in `order` (keys_, sidesNeeded_,
  // uses_, tableOf_) and the jobs that read a table the same way (peers_,
  // firstPeer_), and makes the layouts of the tables' families.
  void plan(std::span<const IntegralJob> jobs, const std::vector<std::size_t>& order);

  // The layout of a family, made on first use.
  const FamilyLayout& layout(const Family& f);

  // The densities of a family at order k, in the order of its layout.
  void densitiesOf(const Family& f, std::int32_t k, std::vector<Density>& out);

  void prepare(std::vector<Density>& densities);

  // Fills `table` (which may hold an earlier table's storage) with table t.
  void fill(std::size_t t, RadialTable& table);

  const RadialTable& acquire(std::size_t t);

  // One reader of table t is done; the table goes after its last one.
  void release(std::size_t t);

  // The position of the next reader of table t that has not run yet.
  std::size_t nextUse(std::size_t t);

  void drop(std::size_t t);

  // A table to fill: a dropped one if there is one, so that its storage is
  // used again instead of new pages.
  std::unique_ptr<RadialTable> recycled();

  // Drops tables, those needed farthest ahead first, until the table about to
  // be filled fits in the budget (it always may be filled).
  void makeRoom(std::size_t t);

  // Whether the job's reports can no longer be seen and it cannot stop, or
  // it reports nothing: then its place in the sequence is free.
  bool canRunEarly(const IntegralJob& job, const RadialTable& table, int side) const;

  // The kernel of jobs[0..count), jobs that read one table the same way, in
  // `lanes` >= count lanes (the last job again in the others).
  Kernel kernelFor(const IntegralJob* const* jobs, int count, int lanes, BatchWork& work) const;

  // The sums of jobs[0..count) into work.sums, all free to run early, or one job alone.
  void evaluate(const RadialTable& table, const IntegralJob* const* jobs, int count, int side,
                BatchWork& work);

  // The slot of the density of term a of orbital i with term b of orbital j.
  int crossSlot(int i, int a, int j, int b) const;

  double& result(const IntegralJob& job);

  const WaveFunction& wf_;
  Evaluation& result_;
  NumericsDiagnostics& diagnostics_;
  Compute compute_;
  bool messages_ = true;  // the receiver still shows reports
  std::vector<int> groupOf_;  // per orbital
  std::vector<Basis> bases_;
  DensityRadial radial_;
  std::map<Family, FamilyLayout> layouts_;
  std::vector<Density> rowDensities_;
  std::vector<Density> colDensities_;
  // The column blocks of the table being filled: the quiet columns of each in
  // runs of one m, packed for the radial integrals, and its loud columns.
  struct ColumnRun {
    DensityRadial::Group group;
    std::size_t first = 0;  // into runSlots_ and runDensities_
  };
  struct ColumnBlock {
    std::size_t firstRun, endRun;    // into runs_
    std::size_t firstSlot, endSlot;  // into runSlots_
    std::size_t firstLoud, endLoud;  // into loudColumns_
  };
  static constexpr int kMaxColumnBlockSlots =
      FamilyLayout::kColumnBlockTerms * FamilyLayout::kColumnBlockTerms;
  std::vector<ColumnRun> runs_;
  std::vector<int> runSlots_;
  std::vector<const PreparedDensity*> runDensities_;
  std::vector<std::array<int, 2>> runColumns_;  // the columns of each, the first twice if one
  std::vector<int> loudColumns_;
  std::vector<ColumnBlock> columnBlocks_;
  // The staging tiles of the backward values, kept from one table to the
  // next: one per row block when row blocks are filled on several threads.
  std::vector<std::vector<double>> staging_;
  std::vector<std::int32_t> slotM_;
  std::vector<double> slotA_;
  // The tables of the current run, the positions that read each, and the
  // position of each one's next reader.
  std::vector<TableKey> keys_;
  std::vector<std::array<bool, 2>> sidesNeeded_;
  std::vector<std::vector<std::size_t>> uses_;
  std::vector<std::size_t> tableOf_;   // per position
  // Per position: the first position of its group of peers (jobs that read
  // the same table the same way); at that first one, the later members.
  std::vector<std::size_t> firstPeer_;
  std::vector<std::vector<std::size_t>> peers_;
  std::vector<std::size_t> usesLeft_;  // per table: readers still to run
  std::vector<std::size_t> nextUse_;   // per table: index into uses_ of its next reader
  std::vector<bool> done_;             // per position
  std::vector<std::unique_ptr<RadialTable>> tables_;
  std::vector<std::unique_ptr<RadialTable>> spares_;
  std::size_t liveBytes_ = 0;
  BatchWork work_;  // of runInOrder
  std::vector<BatchWork> batchWork_;  // of runAnyOrder: per batch of a table, kept for the next
};

}  // namespace stotab::fast_integrals
