// Whole runs as processes, on the entries of bench_cases.h: the tool with
// STOTAB_JOBS set to `threads` and, for the light and the heavy entry, the
// bench-only plain program (stotab_plain) on the same files, the two run one
// after the other in every iteration. The iteration time is the tool's; the
// counters give the plain program's time, the ratio plain / tool and the peak
// resident memory of each process (of one more run each, through stotab_peak).
// The light entry also runs /bin/true, a process that does nothing, in every
// iteration: true_ms and over_true (tool / true) say what is left beyond the
// start of a process. The worst entry's counters give the floor of its time
// on one thread (division_floor.h): floor_s, the divisions its radial
// integrals need times the time of one (ns_per_division, timed in this run),
// and over_floor, the tool's time over it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "bench_cases.h"
#include "division_floor.h"

namespace {

using stotab::bench::Case;

// The floor of one thread's time and how it was found, beside `seconds`.
void reportDivisionFloor(benchmark::State& state, const stotab::WaveFunction& wf, double seconds) {
  const auto divisions = static_cast<double>(stotab::bench::radialDivisions(wf));
  const double perDivision = stotab::bench::secondsPerDivision();
  const double floor = divisions * perDivision;
  state.counters["divisions"] = divisions;
  state.counters["ns_per_division"] = 1e9 * perDivision;
  state.counters["floor_s"] = floor;
  state.counters["over_floor"] = seconds / floor;
  state.SetLabel("floor: divisions of the radial integrals x ns_per_division, timed here in loops of "
                 "independent 4-lane divisions");
}

// A run of seconds is timed and measured at once, through stotab_peak (whose
// start adds a millisecond or so); shorter ones are timed on their own.
void WholeRun(benchmark::State& state, Case c, bool withPlain) {
  const bool withTrue = c == Case::Light;
  const auto& dir = stotab::bench::caseDirectory(c);
  const int threads = static_cast<int>(state.range(0));
  const bool long_ = c == Case::Worst;
  double tool = 0.0, plain = 0.0, nothing = 0.0, toolPeak = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    if (long_) {
      toolPeak = std::max(toolPeak, stotab::bench::peakMegabytes(STOTAB_EXE, dir, threads));
    } else {
      stotab::bench::runProcess(STOTAB_EXE, dir, threads);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(seconds);
    tool += seconds;
    if (withPlain) plain += stotab::bench::runProcess(STOTAB_PLAIN_EXE, dir, 1);
    if (withTrue) nothing += stotab::bench::runProcess("/bin/true", dir, 1);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["tool_ms"] = 1000.0 * tool / runs;
  state.counters["tool_MB"] = long_ ? toolPeak : stotab::bench::peakMegabytes(STOTAB_EXE, dir, threads);
  if (withPlain) {
    state.counters["plain_ms"] = 1000.0 * plain / runs;
    state.counters["plain_MB"] = stotab::bench::peakMegabytes(STOTAB_PLAIN_EXE, dir, 1);
    state.counters["ratio"] = plain / tool;
  }
  if (withTrue) {
    state.counters["true_ms"] = 1000.0 * nothing / runs;
    state.counters["over_true"] = tool / nothing;
  }
  if (long_) reportDivisionFloor(state, stotab::bench::caseWaveFunction(c), tool / runs);
}

void threadCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("threads");
  for (int threads : std::set<int>{1, 2, static_cast<int>(std::thread::hardware_concurrency())}) {
    b->Arg(threads);
  }
}

BENCHMARK_CAPTURE(WholeRun, light, Case::Light, true)
    ->Apply(threadCounts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(WholeRun, heavy, Case::Heavy, true)
    ->Apply(threadCounts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(WholeRun, worst, Case::Worst, false)
    ->Apply(threadCounts)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
