// Term energies of two entries: the 54-electron entry the other benchmarks
// use (closed shells: the coefficients are the closed-shell formulas), and
// the same core with 4f7 5d1 6s2 in 9D, whose open shells span the largest
// determinant space of the published tables (C(14,7) * 10 = 34320).
// Cold: a new cache each time; cached: one cache, warmed before timing.
// The angular part alone is timed beside the whole energies.

#include <benchmark/benchmark.h>

#include "sample_wave_functions.h"
#include "terms/angular.h"
#include "terms/term_energy.h"

namespace {

using stotab::WaveFunction;

WaveFunction gadoliniumLike() {
  WaveFunction wf = stotab::test::heavyWaveFunction();
  const auto add = [&](int nl, int q, std::initializer_list<stotab::StoTerm> terms) {
    stotab::WfTable& t = wf.tables[wf.mxtabs++];
    t.nl = nl;
    t.occupation = q;
    t.nterms = 0;
    for (const stotab::StoTerm& term : terms) t.terms[t.nterms++] = term;
  };
  add(43, 7, {{43, 0.6, 9.0}, {43, 0.4, 4.1}, {43, 0.1, 1.8}});
  add(52, 1, {{32, -0.2, 11.0}, {42, 0.5, 2.3}, {52, 0.6, 0.9}});
  add(60, 2, {{10, 0.01, 60.0}, {40, -0.2, 3.0}, {60, 1.0, 0.7}});
  wf.Z = 64;
  wf.nei = 64;
  wf.Nspin = 9;
  wf.Ltot = 2;
  return wf;
}

WaveFunction heavyInItsTerm() {
  WaveFunction wf = stotab::test::heavyWaveFunction();
  wf.Nspin = 1;  // closed shells: 1S
  wf.Ltot = 0;
  return wf;
}

const WaveFunction& entry(int which) {
  static const WaveFunction heavy = heavyInItsTerm();
  static const WaveFunction gd = gadoliniumLike();
  return which == 0 ? heavy : gd;
}

const char* label(int which) { return which == 0 ? "54 electrons, closed shells" : "4f7 5d1 9D"; }

void TermEnergyCold(benchmark::State& state) {
  const WaveFunction& wf = entry(static_cast<int>(state.range(0)));
  state.SetLabel(label(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    stotab::TermCoefficientCache cache;
    benchmark::DoNotOptimize(stotab::computeTermEnergies(wf, &cache));
  }
}

void TermEnergyCached(benchmark::State& state) {
  const WaveFunction& wf = entry(static_cast<int>(state.range(0)));
  state.SetLabel(label(static_cast<int>(state.range(0))));
  stotab::TermCoefficientCache cache;
  stotab::computeTermEnergies(wf, &cache);
  for (auto _ : state) benchmark::DoNotOptimize(stotab::computeTermEnergies(wf, &cache));
}

void AngularCoefficients(benchmark::State& state) {
  const WaveFunction& wf = entry(static_cast<int>(state.range(0)));
  state.SetLabel(label(static_cast<int>(state.range(0))));
  stotab::terms::Configuration shape;
  for (int i = 0; i < wf.mxtabs; ++i) {
    shape.push_back({stotab::angularOf(wf.tables[i].nl), wf.tables[i].occupation});
  }
  for (auto _ : state) benchmark::DoNotOptimize(stotab::terms::termSum(shape, wf.Nspin, wf.Ltot));
}

BENCHMARK(TermEnergyCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TermEnergyCached)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AngularCoefficients)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
