// Speed of the prototype build: BuildPrototype of every family at 20 poles
// (root finding of degree 20 or 40, polish, pairing, the -3 dB search and the
// sort), and the bare root finder on the degree-40 Gauss polynomial.
#include <benchmark/benchmark.h>

#include <memory>

#include "prototype/Polynomialfunctions.h"
#include "prototype/Protofunctions.h"

namespace {

// A family's first build at 20 poles (nothing reused) ...
void BM_BuildPrototype(benchmark::State& state) {
  auto s = std::make_unique<TDesignState>();
  s->Design.ResponseType = static_cast<int32_t>(state.range(0));
  s->Design.NumPoles = 20;
  s->Design.NumSections = 10;
  s->Design.Ripple = 1.0;
  s->Design.Gamma = 0.5;
  for (auto _ : state) {
    BuildPrototypeUncached(*s);
    benchmark::DoNotOptimize(s->SectC[9]);
  }
}
BENCHMARK(BM_BuildPrototype)
    ->ArgName("family")
    ->Arg(BUTTERWORTH)
    ->Arg(CHEBYSHEV)
    ->Arg(PAPOULIS)
    ->Arg(BESSEL)
    ->Arg(GAUSS)
    ->Arg(ADJ_GAUSS);

// ... and a pass's build when the family, order, ripple and gamma are those of
// the pass before (every click that changes anything else).
void BM_BuildPrototypeRepeated(benchmark::State& state) {
  auto s = std::make_unique<TDesignState>();
  s->Design.ResponseType = static_cast<int32_t>(state.range(0));
  s->Design.NumPoles = 20;
  s->Design.NumSections = 10;
  s->Design.Ripple = 1.0;
  s->Design.Gamma = 0.5;
  for (auto _ : state) {
    BuildPrototype(*s);
    benchmark::DoNotOptimize(s->SectC[9]);
  }
}
BENCHMARK(BM_BuildPrototypeRepeated)
    ->ArgName("family")
    ->Arg(BUTTERWORTH)
    ->Arg(CHEBYSHEV)
    ->Arg(PAPOULIS)
    ->Arg(BESSEL)
    ->Arg(GAUSS)
    ->Arg(ADJ_GAUSS);

void BM_FindRootsGauss40(benchmark::State& state) {
  long double coeffs[MAX_POLY_DEGREE + 1];
  double rounded[MAX_POLY_DEGREE + 1];
  int degree = GaussPolynomial(20, coeffs);
  for (int i = 0; i <= degree; ++i) rounded[i] = static_cast<double>(coeffs[i]);
  TRootList roots;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindRoots(rounded, degree, roots));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FindRootsGauss40);

void BM_PolishGauss40(benchmark::State& state) {
  long double coeffs[MAX_POLY_DEGREE + 1];
  double rounded[MAX_POLY_DEGREE + 1];
  int degree = GaussPolynomial(20, coeffs);
  for (int i = 0; i <= degree; ++i) rounded[i] = static_cast<double>(coeffs[i]);
  TRootList raw;
  FindRoots(rounded, degree, raw);
  for (auto _ : state) {
    TRootList roots = raw;
    PolishRoots(coeffs, degree, roots);
    benchmark::DoNotOptimize(roots.Root[0]);
  }
}
BENCHMARK(BM_PolishGauss40);

}  // namespace
