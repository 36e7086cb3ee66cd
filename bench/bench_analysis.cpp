// Speed of the analysis: one nominal pass (simulation, curves, pulse) and the
// worst-case runs without drawing, for a 10-section design at 1024 points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "analysis/Circuitanalysis.h"
#include "analysis/DesignPass.h"
#include "analysis/Fftfunctions.h"
#include "analysis/Magphasefunctions.h"
#include "analysis/ModelDifference.h"
#include "analysis/OpAmpDemands.h"
#include "analysis/VectorLanes.h"
#include "core/FrequencyGrid.h"
#include "core/Initializevars.h"
#include "core/PointWorkers.h"

namespace {

struct BenchState {
  TDesignState s;

  explicit BenchState(int circuit) {
    AllocateDesignBuffers(s);
    std::fill_n(s.Pulse.get(), CURVE_BUFFER_SIZE, 0.0);
    std::fill_n(s.RefPulse.get(), CURVE_BUFFER_SIZE, 0.0);
    std::fill_n(s.Response.get(), CURVE_BUFFER_SIZE, Complex(1, 0));
    std::fill_n(s.RefResponse.get(), CURVE_BUFFER_SIZE, Complex(1, 0));
    s.Design.F0 = 5000;
    s.Design.OpAmpGBW = 1e7;
    s.Design.OpAmpRo = 10;
    s.Design.CircuitType = circuit;
    s.Design.NumSections = 10;
    s.SweepType = SWEEP_ONE_DECADE;
    // Ten second-order sections of a 20-pole low pass (values of a 5 kHz design).
    for (int i = 0; i < 10; ++i) {
      s.Parts.R1[i] = 3.3e3 + 100 * i;
      s.Parts.R2[i] = 12e3 + 500 * i;
      s.Parts.R3[i] = 27e3;
      s.Parts.R4[i] = 33e3;
      s.Parts.C1[i] = 1e-9;
      s.Parts.C2[i] = 10e-9;
    }
    BuildFrequencyGrid(s);
  }
};

// A pass follows an entry: the first resistor moves between two values, so
// that no pass repeats the last one's circuit (the circuit-true sweep gives
// a repeated solve of the same circuit on the same points without solving).
void NextEntry(TDesignState& s) { s.Parts.R1[0] = s.Parts.R1[0] == 3.3e3 ? 3.31e3 : 3.3e3; }

void NominalPass(TDesignState& s) {
  SimulateCircuitRuns(s, 1, NUM_GRID_POINTS);
  MagnitudeCurve(s.Response, s.MagLin, NUM_GRID_POINTS, MAG_LINEAR);
  MagnitudeCurve(s.Response, s.MagDb, NUM_GRID_POINTS, MAG_DB);
  HilbertPhaseCurve(s.Response, s.HilbertPhase, s.Freq, NUM_GRID_POINTS, -30.0, 0,
                    HILBERT_LOW_PASS);
  PhaseCurve(s.Response, s.Phase, NUM_GRID_POINTS, -30.0);
  GroupDelayCurve(s.Response, s.GroupDelay, s.Freq, NUM_GRID_POINTS, -30.0);
  s.PlotTopGd = GroupDelayScale(s.Response, s.GroupDelay, NUM_GRID_POINTS);
  CalcPulseResponse(s, NUM_GRID_POINTS);
}

// What one calculation pass of the analysis costs in exact parts mode.
void BM_NominalPassWithCurvesAndPulse(benchmark::State& state) {
  BenchState b(VCVS_LPF);
  for (auto _ : state) {
    NominalPass(b.s);
    benchmark::DoNotOptimize(b.s.Pulse[100]);
  }
}
BENCHMARK(BM_NominalPassWithCurvesAndPulse)->Unit(benchmark::kMicrosecond);

// The same with the circuit-true model: the whole cascade by nodal analysis
// with single-pole op amps (Ro 10 ohm, Cin 5 pF), for the pass and the pulse.
void BM_NominalPassSinglePole(benchmark::State& state) {
  BenchState b(VCVS_LPF);
  b.s.SinglePoleOpAmp = true;
  b.s.OpAmpCin = 5e-12;
  for (auto _ : state) {
    NextEntry(b.s);
    NominalPass(b.s);
    benchmark::DoNotOptimize(b.s.Pulse[100]);
  }
}
BENCHMARK(BM_NominalPassSinglePole)->Unit(benchmark::kMicrosecond);

// The two passes above in turn, each timed on its own, so that both see the
// same load of the machine: the counter "ratio" is the circuit-true pass's
// time over the specified model's (goal: at most 3).
void BM_SinglePoleOverSpecifiedPass(benchmark::State& state) {
  BenchState specified(VCVS_LPF), singlePole(VCVS_LPF);
  singlePole.s.SinglePoleOpAmp = true;
  singlePole.s.OpAmpCin = 5e-12;
  double specifiedSeconds = 0.0, singlePoleSeconds = 0.0;
  for (auto _ : state) {
    NextEntry(specified.s);
    NextEntry(singlePole.s);
    const auto t0 = std::chrono::steady_clock::now();
    NominalPass(specified.s);
    const auto t1 = std::chrono::steady_clock::now();
    NominalPass(singlePole.s);
    const auto t2 = std::chrono::steady_clock::now();
    specifiedSeconds += std::chrono::duration<double>(t1 - t0).count();
    singlePoleSeconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(specified.s.Pulse[100]);
    benchmark::DoNotOptimize(singlePole.s.Pulse[100]);
  }
  state.counters["ratio"] = singlePoleSeconds / specifiedSeconds;
  state.counters["specified_us"] = 1e6 * specifiedSeconds / state.iterations();
  state.counters["single_pole_us"] = 1e6 * singlePoleSeconds / state.iterations();
}
BENCHMARK(BM_SinglePoleOverSpecifiedPass)->Unit(benchmark::kMicrosecond);

// The same on two vector lanes, as on a processor without AVX.
void BM_NominalPassTwoLanes(benchmark::State& state) {
  BenchState b(VCVS_LPF);
  SetVectorLanes(LANES_SSE2);
  for (auto _ : state) {
    NominalPass(b.s);
    benchmark::DoNotOptimize(b.s.Pulse[100]);
  }
  SetVectorLanes(LANES_AUTO);
}
BENCHMARK(BM_NominalPassTwoLanes)->Unit(benchmark::kMicrosecond);

// The simulation alone, one nominal run.
void BM_NominalSimulation(benchmark::State& state) {
  BenchState b(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SimulateCircuitRuns(b.s, 1, NUM_GRID_POINTS);
    benchmark::DoNotOptimize(b.s.Response[512]);
  }
}
BENCHMARK(BM_NominalSimulation)->DenseRange(VCVS_LPF, NOTCH)->Unit(benchmark::kMicrosecond);

// The circuit-true simulation alone, one nominal run; counts the points that
// needed their own pivoting.
void BM_NominalSimulationSinglePole(benchmark::State& state) {
  BenchState b(static_cast<int>(state.range(0)));
  b.s.SinglePoleOpAmp = true;
  b.s.OpAmpCin = 5e-12;
  for (auto _ : state) {
    NextEntry(b.s);
    SimulateCircuitRuns(b.s, 1, NUM_GRID_POINTS);
    benchmark::DoNotOptimize(b.s.Response[512]);
  }
}
BENCHMARK(BM_NominalSimulationSinglePole)
    ->DenseRange(VCVS_LPF, NOTCH)
    ->Unit(benchmark::kMicrosecond);

// The curves of one pass, without the simulation.
void BM_Curves(benchmark::State& state) {
  BenchState b(VCVS_LPF);
  TDesignState& s = b.s;
  SimulateCircuitRuns(s, 1, NUM_GRID_POINTS);
  for (auto _ : state) {
    MagnitudeCurve(s.Response, s.MagLin, NUM_GRID_POINTS, MAG_LINEAR);
    MagnitudeCurve(s.Response, s.MagDb, NUM_GRID_POINTS, MAG_DB);
    HilbertPhaseCurve(s.Response, s.HilbertPhase, s.Freq, NUM_GRID_POINTS, -30.0, 0,
                      HILBERT_LOW_PASS);
    PhaseCurve(s.Response, s.Phase, NUM_GRID_POINTS, -30.0);
    GroupDelayCurve(s.Response, s.GroupDelay, s.Freq, NUM_GRID_POINTS, -30.0);
    s.PlotTopGd = GroupDelayScale(s.Response, s.GroupDelay, NUM_GRID_POINTS);
    benchmark::DoNotOptimize(s.GroupDelay[100]);
  }
}
BENCHMARK(BM_Curves)->Unit(benchmark::kMicrosecond);

// The window's pass for a 20-pole Chebyshev low pass in exact parts, its
// boxes applied once: prototype, section values, grid and one nominal run.
void BM_DesignPass(benchmark::State& state) {
  BenchState b(VCVS_LPF);
  TDesignState& s = b.s;
  InitDesignDefaults(s);
  s.Design.ResponseType = CHEBYSHEV;
  TDesignNumbers n;
  n.Poles = 20;
  n.RippleDb = 0.1;
  n.F0Hz = 5000;
  ApplyDesignInputs(DesignInputsOf(n), s);
  s.Design.OpAmpGBW = 1e7;
  s.Design.OpAmpRo = 10;
  for (auto _ : state) {
    RunDesignPass(s, {});
    benchmark::DoNotOptimize(s.Response[512]);
  }
}
BENCHMARK(BM_DesignPass)->Unit(benchmark::kMicrosecond);

// The pass's check of the plot's model against the circuit for the same
// design on a 1 MHz op amp (Ro 10 ohm, Cin 5 pF): both nominal models on the
// grid and their comparison, after each entry.
void BM_ModelDifference(benchmark::State& state) {
  BenchState b(VCVS_LPF);
  b.s.Design.OpAmpGBW = 1e6;
  b.s.OpAmpCin = 5e-12;
  for (auto _ : state) {
    NextEntry(b.s);
    benchmark::DoNotOptimize(FindModelDifference(b.s).Db);
  }
}
BENCHMARK(BM_ModelDifference)->Unit(benchmark::kMicrosecond);

// The op-amp demands of the same design: every op amp's output over the grid,
// each section's GBW found by bisection.
void BM_OpAmpDemands(benchmark::State& state) {
  BenchState b(VCVS_LPF);
  b.s.OpAmpCin = 5e-12;
  for (auto _ : state) {
    NextEntry(b.s);
    benchmark::DoNotOptimize(FindOpAmpDemands(b.s).Sections[0].NeededGbwHz);
  }
}
BENCHMARK(BM_OpAmpDemands)->Unit(benchmark::kMicrosecond);

void BM_PulseResponse(benchmark::State& state) {
  BenchState b(VCVS_LPF);
  for (auto _ : state) {
    CalcPulseResponse(b.s, NUM_GRID_POINTS);
    benchmark::DoNotOptimize(b.s.Pulse[100]);
  }
}
BENCHMARK(BM_PulseResponse)->Unit(benchmark::kMicrosecond);

void BM_FFT4096(benchmark::State& state) {
  std::vector<double> data(2 * 4096, 0.5);
  for (auto _ : state) {
    FFT(data.data(), 4096, FFT_INVERSE);
    benchmark::DoNotOptimize(data[7]);
  }
}
BENCHMARK(BM_FFT4096)->Unit(benchmark::kMicrosecond);

// 1000 worst-case runs of 10 sections at 1024 points, without drawing.
void BM_WorstCase1000Runs(benchmark::State& state) {
  BenchState b(VCVS_LPF);
  for (auto _ : state) {
    SimulateCircuitRuns(b.s, 1000, NUM_GRID_POINTS, {});
    benchmark::DoNotOptimize(b.s.Response[512]);
  }
}
BENCHMARK(BM_WorstCase1000Runs)->Unit(benchmark::kMillisecond);

// The point workers, state.range(0) threads with the caller. The hand-over
// of a job of 1024 points whose ranges do next to nothing: what sharing out a
// stage costs beyond its work.
void BM_PointJobHandOver(benchmark::State& state) {
  points::SetPointThreads(static_cast<int>(state.range(0)));
  std::vector<double> out(NUM_GRID_POINTS);
  for (auto _ : state) {
    points::ForPointRanges(NUM_GRID_POINTS, 8, [&](int from, int to) { out[from] = to; });
    benchmark::DoNotOptimize(out[0]);
  }
  points::SetPointThreads(0);
}
BENCHMARK(BM_PointJobHandOver)->DenseRange(1, points::MAX_POINT_THREADS);

// 1000 worst-case runs with the curves an overlay run derives (dB, phase,
// delay and its scale), on state.range(0) threads.
void BM_WorstCase1000RunsWithCurves(benchmark::State& state) {
  points::SetPointThreads(static_cast<int>(state.range(0)));
  BenchState b(VCVS_LPF);
  TDesignState& s = b.s;
  auto curves = [&s](int) {
    MagnitudeCurve(s.Response, s.MagDb, NUM_GRID_POINTS, MAG_DB);
    PhaseAndGroupDelayCurves(s.Response, s.Phase, s.GroupDelay, s.Freq, NUM_GRID_POINTS, -30.0);
    s.PlotTopGd = GroupDelayScale(s.Response, s.GroupDelay, NUM_GRID_POINTS);
  };
  for (auto _ : state) {
    SimulateCircuitRuns(s, 1000, NUM_GRID_POINTS, curves);
    benchmark::DoNotOptimize(s.PlotTopGd);
  }
  points::SetPointThreads(0);
}
BENCHMARK(BM_WorstCase1000RunsWithCurves)
    ->DenseRange(1, points::MAX_POINT_THREADS)
    ->Unit(benchmark::kMillisecond);

}  // namespace
