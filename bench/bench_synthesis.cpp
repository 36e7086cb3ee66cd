// Speed of the standard values chosen together: it runs in every pass with
// standard parts, for up to 10 sections.
#include <benchmark/benchmark.h>

#include "core/CircuitTraits.h"
#include "prototype/Protofunctions.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValuesTogether.h"
#include "synthesis/Valuecalculations.h"

namespace {

// A 20-pole Chebyshev low pass of VCVS sections with gain 3: ten sections of
// four resistors, the largest choice there is (256 sets each).
struct BenchDesign {
  TDesignState s;
  explicit BenchDesign(int circuit, int poles) {
    TComponentSettings& cs = ComponentSettings();
    cs.Exists = true;
    cs.ResSeriesStep = 4;  // E24
    cs.CapSeriesStep = 8;
    cs.JointStdValues = true;
    FILT_STRUCT& d = s.Design;
    d.CircuitType = circuit;
    d.ResponseType = CHEBYSHEV;
    d.Ripple = 0.5;
    d.NumPoles = poles;
    d.NumSections = IsBandKind(static_cast<CircuitType>(circuit)) ? poles : (poles + 1) / 2;
    d.F0 = 5000;
    d.BandWidth = 1000;
    d.SectionGain = 3;
    for (int i = 0; i < MAX_SECTIONS; ++i) {
      d.C1Value[i] = 10e-9;
      d.C2Value[i] = 10e-9;
    }
    SetFieldTextUtf8(d.PartsModeName, "StdButton");
    BuildPrototype(s);
  }
};

// Stage 3 of the pass for ten sections, the sets chosen together.
void BM_SectionValuesChosenTogether(benchmark::State& state) {
  BenchDesign b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    CalcSectionValues(b.s);
    benchmark::DoNotOptimize(b.s.Parts.R1[9]);
  }
}
BENCHMARK(BM_SectionValuesChosenTogether)
    ->Args({VCVS_LPF, 20})
    ->Args({MFB_LPF, 20})
    ->Args({MFB_BPF, 10})
    ->Args({VCVS_BPF, 10})
    ->Args({NOTCH, 10})
    ->Unit(benchmark::kMicrosecond);

// The same on E96 with C1 allowed to move as well: five C1 and five C2 values
// a section, the widest choice there is. The goal is under 1 ms.
void BM_SectionValuesChosenTogetherE96WithC1(benchmark::State& state) {
  BenchDesign b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TComponentSettings& cs = ComponentSettings();
  cs.ResSeriesStep = cs.CapSeriesStep = 1;
  cs.IecSeries = true;
  cs.JointStdValuesC1 = true;
  for (auto _ : state) {
    CalcSectionValues(b.s);
    benchmark::DoNotOptimize(b.s.Parts.R1[9]);
  }
  cs.IecSeries = cs.JointStdValuesC1 = false;
}
BENCHMARK(BM_SectionValuesChosenTogetherE96WithC1)
    ->Args({VCVS_LPF, 20})
    ->Args({MFB_LPF, 20})
    ->Args({MFB_BPF, 10})
    ->Args({NOTCH, 10})
    ->Unit(benchmark::kMicrosecond);

// The same with each resistor rounded on its own, for comparison.
void BM_SectionValuesRoundedAlone(benchmark::State& state) {
  BenchDesign b(VCVS_LPF, 20);
  ComponentSettings().JointStdValues = false;
  for (auto _ : state) {
    CalcSectionValues(b.s);
    benchmark::DoNotOptimize(b.s.Parts.R1[9]);
  }
}
BENCHMARK(BM_SectionValuesRoundedAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
