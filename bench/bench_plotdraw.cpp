// Speed of the plot: the 1000-run worst case of a 20-pole low pass drawn
// into an offscreen picture (curves and traces, no simulation), and one
// nominal redraw at the start-up size with magnitude, phase, delay and pulse.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <complex>

#include "core/Initializevars.h"
#include "draw/Plot.h"

namespace {

// A 20-pole Butterworth response: ten pole pairs on the unit circle.
struct PlotBench {
  TDesignState s;
  TPlotView view;
  QImage canvas;

  PlotBench() {
    AllocateDesignBuffers(s);
    std::fill_n(s.Pulse.get(), CURVE_BUFFER_SIZE, 0.0);
    std::fill_n(s.RefPulse.get(), CURVE_BUFFER_SIZE, 0.0);
    s.Design.NumPoles = 20;
    s.Design.NumSections = 10;
    s.Design.ResponseType = BUTTERWORTH;
    s.Design.CircuitType = VCVS_LPF;
    s.Design.F0 = 1000;
    s.SweepType = SWEEP_ONE_DECADE;
    s.FStart = 100;
    s.FStop = 10000;
    s.GdPhaseThresholdDb = -30;
    for (int k = 0; k < NUM_GRID_POINTS; ++k) {
      s.Freq[k] = 100.0 * std::pow(100.0, k / 1024.0);
      Response(k, 1.0);
    }
    view.ClientWidth = 652;
    view.ClientHeight = 580;
    view.PlotMag = true;
    view.PlotPhase = view.PlotPhaseEnabled = true;
    view.PlotGD = view.PlotGDEnabled = true;
  }
  // The response with every pole's frequency scaled by f.
  void Response(int k, double f) {
    const Complex w(0, s.Freq[k] / (1000.0 * f));
    Complex h = 1.0;
    for (int i = 0; i < 10; ++i) {
      const double q = 1.0 / (2.0 * std::sin((2 * i + 1) * M_PI / 40.0));
      h /= w * w + w / q + 1.0;
    }
    s.Response[k] = h;
  }
};

void BM_WorstCase1000RunsDrawn(benchmark::State& state) {
  PlotBench b;
  for (auto _ : state) {
    for (int run = 0; run < 1000; ++run) {
      state.PauseTiming();
      for (int k = 0; k < NUM_GRID_POINTS; ++k) b.Response(k, 1.0 + 0.0001 * (run % 50));
      state.ResumeTiming();
      b.view.OverlayIndex = run;
      b.view.AllCurves = run == 999;
      PlotDesign(b.s, b.view, b.canvas, QImage());
    }
  }
}
BENCHMARK(BM_WorstCase1000RunsDrawn)->Unit(benchmark::kMillisecond);

void BM_NominalRedrawWithPulse(benchmark::State& state) {
  PlotBench b;
  b.view.PlotPulse = b.view.PlotPulseEnabled = true;
  for (auto _ : state) PlotDesign(b.s, b.view, b.canvas, QImage());
}
BENCHMARK(BM_NominalRedrawWithPulse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
