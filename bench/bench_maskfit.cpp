// Speed of the design from a mask: the lowest order of one family (what
// "Lowest Order" and --fit-order add to a pass), the families compared
// (--families) and the check of a simulated design (--mask-check), on an
// audio anti-alias low pass, a high pass and a band pass.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/DesignPass.h"
#include "analysis/FamilyTable.h"
#include "analysis/MaskCheck.h"
#include "analysis/MaskFit.h"
#include "core/Initializevars.h"
#include "io/MaskCsv.h"

namespace {

struct TBenchMask {
  CircuitType Circuit;
  TFilterMask Mask;
};

// 20 kHz within 0.5 dB, 60 dB down from 40 kHz; a 300 Hz high pass 40 dB
// down at 100 Hz; a 10 kHz band of 1 kHz, 30 dB down outside 3 kHz.
const TBenchMask MASKS[] = {
    {VCVS_LPF, LowPassMask(20e3, 40e3, 0.5, 60)},
    {MFB_HPF, HighPassMask(300, 100, 1, 40)},
    {MFB_BPF, BandPassMask(10e3, 1e3, 3e3, 1, 30)},
};

FILT_STRUCT DesignFor(CircuitType circuit, ResponseType family) {
  auto s = std::make_unique<TDesignState>();
  InitDesignDefaults(*s);
  s->Design.CircuitType = circuit;
  s->Design.ResponseType = family;
  TDesignNumbers n;
  n.RippleDb = 0.5;
  n.Gamma = -0.5;
  n.IdealOpAmp = true;
  ApplyDesignInputs(DesignInputsOf(n), *s);
  return s->Design;
}

// One family on the audio low pass. The prototype cache keeps eight
// prototypes and a fit tries up to twenty orders, so most are built afresh.
void BM_FitLowestOrder(benchmark::State& state) {
  const FILT_STRUCT d = DesignFor(VCVS_LPF, static_cast<ResponseType>(state.range(0)));
  for (auto _ : state) {
    const TOrderFit fit = FitLowestOrder(d, MASKS[0].Mask);
    benchmark::DoNotOptimize(fit.F0Hz);
  }
}
BENCHMARK(BM_FitLowestOrder)
    ->ArgName("family")
    ->Arg(BUTTERWORTH)
    ->Arg(CHEBYSHEV)
    ->Arg(PAPOULIS)
    ->Arg(BESSEL)
    ->Arg(GAUSS)
    ->Arg(ADJ_GAUSS)
    ->Unit(benchmark::kMillisecond);

// Every family with its figures, and the CSV.
void BM_CompareFamilies(benchmark::State& state) {
  const TBenchMask& m = MASKS[state.range(0)];
  const FILT_STRUCT d = DesignFor(m.Circuit, BUTTERWORTH);
  for (auto _ : state) {
    const std::vector<TFamilyRow> rows = CompareFamilies(d, m.Mask, FamiliesToCompare(true));
    benchmark::DoNotOptimize(FamilyTableCsvText(rows, m.Mask.Kind).size());
  }
}
BENCHMARK(BM_CompareFamilies)->ArgName("mask")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The check after a pass of the fitted design.
void BM_MaskCheck(benchmark::State& state) {
  const TBenchMask& m = MASKS[state.range(0)];
  const FILT_STRUCT d = DesignFor(m.Circuit, CHEBYSHEV);
  const TOrderFit fit = FitLowestOrder(d, m.Mask);
  auto s = std::make_unique<TDesignState>();
  AllocateDesignBuffers(*s);
  InitDesignDefaults(*s);
  s->Design = d;
  s->Design.OpAmpGBW = IDEAL_OP_AMP_GBW;
  TDesignNumbers n;
  n.Poles = fit.Poles;
  n.RippleDb = 0.5;
  n.F0Hz = fit.F0Hz;
  n.BandWidthHz = fit.BandWidthHz;
  n.IdealOpAmp = true;
  DesignFromInputs(DesignInputsOf(n), *s);
  for (auto _ : state) {
    const TMaskCheck check = CheckDesignAgainstMask(*s, m.Mask);
    benchmark::DoNotOptimize(MaskCheckCsvText(check).size());
  }
}
BENCHMARK(BM_MaskCheck)->ArgName("mask")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
