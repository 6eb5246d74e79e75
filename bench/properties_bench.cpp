// Every property of an entry shaped like a 54-electron atom (11 orbitals, s,
// p and d bases of 14, 13 and 11 terms) on the default grids: 1000 points in
// r, in p and in s. On one thread, and shared out over the orbitals.

#include <benchmark/benchmark.h>

#include "parallel/work_pool.h"
#include "properties/properties.h"
#include "sample_wave_functions.h"

namespace {

stotab::PropertyRequest defaultRequest() {
  stotab::PropertyRequest request;
  request.rGrid = stotab::makeGrid(stotab::kDefaultRadialGrid);
  request.pGrid = stotab::makeGrid(stotab::kDefaultMomentumGrid);
  request.sGrid = stotab::makeGrid(stotab::kDefaultScatteringGrid);
  return request;
}

void AllProperties(benchmark::State& state) {
  const stotab::WaveFunction wf = stotab::test::heavyWaveFunction();
  const stotab::PropertyRequest request = defaultRequest();
  stotab::WorkPool pool(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const stotab::Properties props = stotab::computeProperties(wf, request, &pool);
    benchmark::DoNotOptimize(props.momentum.compton.data());
  }
}

BENCHMARK(AllProperties)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
