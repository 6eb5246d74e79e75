// The evaluation of an entry shaped like a 54-electron atom (11 orbitals, s, p
// and d bases of 14, 13 and 11 terms): the fast route and the literal one.

#include <benchmark/benchmark.h>

#include <memory>

#include "literal_evaluation.h"
#include "numerics/evaluation.h"
#include "sample_wave_functions.h"

namespace {

class Quiet final : public stotab::NumericsDiagnostics {
 public:
  void negativeFactorial(std::int32_t) override {}
};

template <auto Evaluate>
void evaluateHeavy(benchmark::State& state) {
  const stotab::WaveFunction wf = stotab::test::heavyWaveFunction();
  Quiet diagnostics;
  for (auto _ : state) {
    auto result = std::make_unique<stotab::Evaluation>();
    Evaluate(wf, *result, diagnostics);
    benchmark::DoNotOptimize(result->energy);
  }
}

void evaluateFast(const stotab::WaveFunction& wf, stotab::Evaluation& result, stotab::NumericsDiagnostics& d) {
  stotab::evaluateWaveFunction(wf, result, d);
}
void FastEvaluation(benchmark::State& state) { evaluateHeavy<evaluateFast>(state); }
void LiteralEvaluation(benchmark::State& state) {
  evaluateHeavy<stotab::test::literalEvaluateWaveFunction>(state);
}

BENCHMARK(FastEvaluation)->Unit(benchmark::kMillisecond);
BENCHMARK(LiteralEvaluation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
