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
#include "numerics/density_radial.h"
#include "numerics/evaluation.h"
#include "numerics/fast_integrals.h"
#include "numerics/integral_kernels.h"
#include "numerics/integral_tables.h"

namespace stotab::fast_integrals {

class IntegralEngine {
 public:
  IntegralEngine(const WaveFunction& wf, Evaluation& result, NumericsDiagnostics& diagnostics);

  // Evaluates the jobs, in the order given when `inOrder`, otherwise in an
  // order that reads each table in one stretch. Jobs that read one table the
  // same way run together when nothing they report can be seen (in the order
  // given, a later one joins an earlier one only then, so that its place in
  // the sequence does not matter).
  void run(std::span<const IntegralJob> jobs, bool inOrder);

 private:
  Family selfFamily(int orbital) const;
  Family crossFamily(int i, int j) const;

  // The table a job reads and the side: 1 when its first density is of family b.
  std::pair<TableKey, int> keyOf(const IntegralJob& job) const;

  // The layout of a family, made on first use.
  const FamilyLayout& layout(const Family& f);

  // The densities of a family at order k, in the order of its layout.
  void densitiesOf(const Family& f, std::int32_t k, std::vector<Density>& out);

  void prepare(std::vector<Density>& densities);

  std::unique_ptr<RadialTable> fill(std::size_t t);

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

  // The sums of batchJobs_[0..count) into sums_: jobs that read `table` the
  // same way, all free to run early, or one job alone.
  void evaluate(const RadialTable& table, int count, int side);

  // The slot of the density of term a of orbital i with term b of orbital j.
  int crossSlot(int i, int a, int j, int b) const;

  double& result(const IntegralJob& job);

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

}  // namespace stotab::fast_integrals
