// The noise work of the window for a 20-pole Butterworth MFB low pass (ten
// sections) with finite op amps: the plot's noise trace (analysis, densities
// in nV/sqrt(Hz), axis top) and the noise window's text (analysis, totals,
// every source integrated and sorted).
#include <benchmark/benchmark.h>

#include "analysis/DesignPass.h"
#include "core/Initializevars.h"
#include "io/NoiseReport.h"
#include "plot/NoiseCurve.h"

namespace {

struct TTenSections {
  TDesignState s;
  TTenSections() {
    AllocateDesignBuffers(s);
    InitDesignDefaults(s);
    s.Design.CircuitType = MFB_LPF;
    s.Design.ResponseType = BUTTERWORTH;
    TDesignNumbers n;
    n.Poles = 20;
    n.F0Hz = 20e3;
    ApplyDesignInputs(DesignInputsOf(n), s);
    s.Design.OpAmpGBW = 1e7;
    s.Design.OpAmpRo = 10;
    RunDesignPass(s, {});
  }
  ~TTenSections() { FreeDesignBuffers(s); }
};

void BM_NoiseTrace(benchmark::State& state) {
  TTenSections d;
  for (auto _ : state) {
    PrepareNoiseCurve(d.s);
    benchmark::DoNotOptimize(d.s.NoiseDensity[512]);
  }
}
BENCHMARK(BM_NoiseTrace)->Unit(benchmark::kMillisecond);

void BM_NoiseReport(benchmark::State& state) {
  TTenSections d;
  for (auto _ : state) {
    TDesignNoise noise;
    AnalyseDesignNoise(d.s, noise);
    benchmark::DoNotOptimize(NoiseReportLines(d.s, noise));
  }
}
BENCHMARK(BM_NoiseReport)->Unit(benchmark::kMillisecond);

}  // namespace
