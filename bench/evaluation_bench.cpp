// The evaluation alone, in this process, on the entries of bench_cases.h: the
// fast evaluation on a pool of `threads` threads with the AVX2 kernels
// (`vector` 1, where the processor has them) or the portable ones (0), and
// the tests' plain evaluation for the light and the heavy entry.

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <thread>

#include "bench_cases.h"
#include "literal_evaluation.h"
#include "numerics/evaluation.h"
#include "parallel/work_pool.h"

namespace {

using stotab::bench::Case;

class Quiet final : public stotab::NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t) override {}
};

void Evaluation(benchmark::State& state, Case c) {
  const stotab::WaveFunction& wf = stotab::bench::caseWaveFunction(c);
  stotab::WorkPool pool(static_cast<int>(state.range(0)));
  // A pool that stays warm from one evaluation to the next: small work is
  // worth sharing out here.
  const stotab::EvaluationResources resources{&pool, state.range(1) != 0, true};
  Quiet diagnostics;
  for (auto _ : state) {
    auto result = std::make_unique<stotab::Evaluation>();
    stotab::evaluateWaveFunction(wf, *result, diagnostics, resources);
    benchmark::DoNotOptimize(result->energy);
  }
}

void PlainEvaluation(benchmark::State& state, Case c) {
  const stotab::WaveFunction& wf = stotab::bench::caseWaveFunction(c);
  Quiet diagnostics;
  for (auto _ : state) {
    auto result = std::make_unique<stotab::Evaluation>();
    stotab::test::literalEvaluateWaveFunction(wf, *result, diagnostics);
    benchmark::DoNotOptimize(result->energy);
  }
}

// Threads 1, 2 and all the processor has; each with both kinds of kernel.
void threadsAndKernels(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "vector"});
  for (int threads : std::set<int>{1, 2, static_cast<int>(std::thread::hardware_concurrency())}) {
    for (int vector : {0, 1}) b->Args({threads, vector});
  }
}

BENCHMARK_CAPTURE(Evaluation, light, Case::Light)->Apply(threadsAndKernels)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Evaluation, heavy, Case::Heavy)->Apply(threadsAndKernels)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluation, worst, Case::Worst)
    ->Apply(threadsAndKernels)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(PlainEvaluation, light, Case::Light)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlainEvaluation, heavy, Case::Heavy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
