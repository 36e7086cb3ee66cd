// Cost of the checked maths on the curve hot path: log10 and atan2 over one
// 1024-point grid of complex responses, checked wrappers against the library.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/CheckedMath.h"

namespace {

// Times log10, atan2 and sqrt from the standard library and from vm on identical inputs, so paired
// results differ only in the function called. Each benchmark fetches one shared, read-only grid
// before its timed loop, then passes over all 1024 points per iteration. Results go through
// DoNotOptimize, which keeps the compiler from dropping the unused calls.
struct Grid {
  std::vector<double> power, re, im;
  Grid() : power(1024), re(1024), im(1024) {
    for (int k = 0; k < 1024; ++k) {
      // A second-order low pass over two decades: |H|^2 and its parts.
      double w = std::pow(10.0, -1.0 + 2.0 * k / 1023.0);
      double dr = 1.0 - w * w, di = 1.4142135623730951 * w;
      // With this damping d equals 1 + w^4, so the divisions below never meet zero. At w = 1, d is
      // 2 and power is 0.5.
      double d = dr * dr + di * di;
      re[k] = dr / d;
      im[k] = -di / d;
      power[k] = re[k] * re[k] + im[k] * im[k];
    }
  }
};

const Grid& TheGrid() {
  // Built on the first call, which every benchmark makes outside its timed loop.
  static Grid g;
  return g;
}

void BM_Log10_std(benchmark::State& st) {
  const Grid& g = TheGrid();
  for (auto _ : st)
    for (double p : g.power) benchmark::DoNotOptimize(std::log10(p));
  // One iteration covers 1024 values, so the reported rate is per value.
  st.SetItemsProcessed(st.iterations() * 1024);
}

void BM_Log10_vm(benchmark::State& st) {
  const Grid& g = TheGrid();
  for (auto _ : st)
    for (double p : g.power) benchmark::DoNotOptimize(vm::log10(p));
  st.SetItemsProcessed(st.iterations() * 1024);
}

void BM_Atan2_std(benchmark::State& st) {
  const Grid& g = TheGrid();
  // im is negative throughout while re changes sign at w = 1, so two quadrants are exercised.
  for (auto _ : st)
    for (int k = 0; k < 1024; ++k) benchmark::DoNotOptimize(std::atan2(g.im[k], g.re[k]));
  st.SetItemsProcessed(st.iterations() * 1024);
}

void BM_Atan2_vm(benchmark::State& st) {
  const Grid& g = TheGrid();
  for (auto _ : st)
    for (int k = 0; k < 1024; ++k) benchmark::DoNotOptimize(vm::atan2(g.im[k], g.re[k]));
  st.SetItemsProcessed(st.iterations() * 1024);
}

void BM_Sqrt_std(benchmark::State& st) {
  const Grid& g = TheGrid();
  for (auto _ : st)
    for (double p : g.power) benchmark::DoNotOptimize(std::sqrt(p));
  st.SetItemsProcessed(st.iterations() * 1024);
}

void BM_Sqrt_vm(benchmark::State& st) {
  const Grid& g = TheGrid();
  for (auto _ : st)
    for (double p : g.power) benchmark::DoNotOptimize(vm::sqrt(p));
  st.SetItemsProcessed(st.iterations() * 1024);
}

}  // namespace

BENCHMARK(BM_Log10_std);
BENCHMARK(BM_Log10_vm);
BENCHMARK(BM_Atan2_std);
BENCHMARK(BM_Atan2_vm);
BENCHMARK(BM_Sqrt_std);
BENCHMARK(BM_Sqrt_vm);
