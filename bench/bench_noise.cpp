// Speed of the noise analysis: every source of a 10-section cascade at the
// 1024 grid points (goal: under 2 ms).
#include <benchmark/benchmark.h>

#include "analysis/CapacitorFit.h"
#include "analysis/DesignPass.h"
#include "analysis/NoiseAnalysis.h"
#include "core/FrequencyGrid.h"
#include "core/Initializevars.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/SectionNetwork.h"

namespace {

void BM_NoiseTenSections(benchmark::State& state) {
  TDesignState s;
  AllocateDesignBuffers(s);
  s.Design.F0 = 5000;
  s.Design.OpAmpGBW = 1e7;
  s.Design.OpAmpRo = 10;
  s.Design.CircuitType = static_cast<int>(state.range(0));
  s.Design.NumSections = 10;
  s.SweepType = SWEEP_ONE_DECADE;
  for (int i = 0; i < 10; ++i) {
    s.Parts.R1[i] = 3.3e3 + 100 * i;
    s.Parts.R2[i] = 12e3 + 500 * i;
    s.Parts.R3[i] = 27e3;
    s.Parts.R4[i] = s.Design.CircuitType == MFB_LPF ? -1e50 : 33e3;
    s.Parts.C1[i] = 1e-9;
    s.Parts.C2[i] = 10e-9;
  }
  BuildFrequencyGrid(s);
  TCircuit c;
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts, 10, c);
  TNoiseAnalysis a;
  for (auto _ : state) {
    a.Run(c, OpAmpModelOf(s), NoiseParamsOf(s), s.Freq, NUM_GRID_POINTS);
    benchmark::DoNotOptimize(a.Output(NUM_GRID_POINTS - 1));
  }
  state.counters["sources"] = a.NumSources();
  FreeDesignBuffers(s);
}
BENCHMARK(BM_NoiseTenSections)->Arg(VCVS_LPF)->Arg(MFB_LPF)->Unit(benchmark::kMillisecond);

// Capacitors chosen for the 1k .. 100k range: an 8-pole Chebyshev low pass at
// 5 kHz, E12 capacitors (argument 8) or E24 (4), every pair of each section's
// series tried, the fitting ones by their output noise.
void BM_FitCapacitors(benchmark::State& state) {
  const TComponentSettings saved = ComponentSettings();
  ComponentSettings() = TComponentSettings{};
  ComponentSettings().Exists = true;
  ComponentSettings().CapSeriesStep = static_cast<int>(state.range(0));
  TDesignState s;
  AllocateDesignBuffers(s);
  InitDesignDefaults(s);
  s.Design.CircuitType = VCVS_LPF;
  s.Design.ResponseType = CHEBYSHEV;
  TDesignNumbers n;
  n.Poles = 8;
  n.F0Hz = 5e3;
  n.RippleDb = 0.5;
  n.PartsMode = TPartsMode::Standard;
  ApplyDesignInputs(DesignInputsOf(n), s);
  s.Design.OpAmpGBW = 1e7;
  s.Design.OpAmpRo = 10;
  for (auto _ : state) {
    for (int i = 0; i < MAX_SECTIONS; ++i) s.Design.C1Value[i] = 1e-10, s.Design.C2Value[i] = 1e-9;
    RunDesignPass(s, {});
    benchmark::DoNotOptimize(FitCapacitorsToResistorRange(s, {}).NoiseAfterVrms);
  }
  FreeDesignBuffers(s);
  ComponentSettings() = saved;
}
BENCHMARK(BM_FitCapacitors)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
