// Cost of the number text that the component listing rewrites after every
// worst-case run: engineering notation of a capacitor and fixed text of a
// frequency, and the parse of an edit box.
#include <benchmark/benchmark.h>

#include "core/Formatfunctions.h"

namespace {

void BM_EngFormatCapacitor(benchmark::State& st) {
  double c = 4.7e-8;
  for (auto _ : st) {
    benchmark::DoNotOptimize(EngFormat(c, 2, "F"));
    c *= 1.0000001;
  }
}

void BM_FixedFormatFrequency(benchmark::State& st) {
  double f = 5000.123;
  for (auto _ : st) {
    benchmark::DoNotOptimize(FixedFormat(f, 3));
    f *= 1.0000001;
  }
}

void BM_TryParseDouble(benchmark::State& st) {
  const std::string text = "15.915";
  for (auto _ : st) {
    double v = 0;
    benchmark::DoNotOptimize(TryParseDouble(text, v));
    benchmark::DoNotOptimize(v);
  }
}

}  // namespace

BENCHMARK(BM_EngFormatCapacitor);
BENCHMARK(BM_FixedFormatFrequency);
BENCHMARK(BM_TryParseDouble);
