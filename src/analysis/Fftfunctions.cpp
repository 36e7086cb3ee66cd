#include "analysis/Fftfunctions.h"

#include <cstddef>
#include <memory>
#include <new>

#include "analysis/Circuitanalysis.h"
#include "analysis/VectorLanes.h"
#include "core/CheckedMath.h"
#include "core/CircuitTraits.h"
#include "core/Messages.h"
#include "core/PointWorkers.h"
#include "prototype/Mathfunctions.h"

namespace {

constexpr int FFT_MIN_SIZE = 8;
constexpr int FFT_MAX_SIZE = 1048576;
constexpr double SQRT_HALF = 0.7071067811865476;

constexpr int PULSE_BINS = 4096;         // the transform length
constexpr int PULSE_GRID_POINTS = 2049;  // DC side up to and including the Nyquist bin
constexpr double PULSE_STEP_FRACTION = 0.00048828125;  // 1/2048

// Two butterflies side by side (SSE2 lanes), or four (AVX lanes) where the
// processor has them.
using TPair = double __attribute__((vector_size(16)));
using TQuad = double __attribute__((vector_size(32)));

// Through references, not by value: a 32-byte vector passed or returned by
// value would take the AVX calling convention outside the AVX functions.
template <class V>
[[gnu::always_inline]] inline void Load(V& v, const double* p) {
  __builtin_memcpy(&v, p, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline void Store(double* p, const V& v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// The bit-reversal and twiddle tables of one transform size and direction.
// The twiddles are laid out by stage: the butterflies of half size h read
// W[j n / (2h)], j < h, from entries h + j, so every stage walks its factors
// in order. The last stage (h = n/2) holds the whole table W[0..n/2-1].
struct TFftTables {
  int n = 0;  // no tables yet
  TFftDirection type = FFT_FORWARD;
  std::unique_ptr<int[]> rev;
  std::unique_ptr<double[]> wRe, wIm;  // n entries; entry 0 unused

  bool Build(int size, TFftDirection direction) {
    n = 0;
    rev = TryAllocate<int>(size);
    wRe = TryAllocate<double>(size);
    wIm = TryAllocate<double>(size);
    if (!rev || !wRe || !wIm) return false;

    // Bit-reversed order, built by doubling.
    rev[0] = 0;
    for (int h = size / 2, len = 1; h >= 1; len *= 2, h /= 2) {
      for (int i = 0; i < len; ++i) rev[len + i] = rev[i] + h;
    }

    // Twiddles over half a turn: exact at the octant points, computed in the
    // first octant and mirrored into the other three.
    double* wr = wRe.get() + size / 2;
    double* wi = wIm.get() + size / 2;
    const double sigma = direction == FFT_FORWARD ? -1.0 : 1.0;
    const std::ptrdiff_t q = size / 8;
    const double dTheta = 2.0 * 3.141592653589793 / size;
    wr[0] = 1.0, wi[0] = 0.0;
    wr[q] = SQRT_HALF, wi[q] = sigma * SQRT_HALF;
    wr[2 * q] = 0.0, wi[2 * q] = sigma;
    wr[3 * q] = -SQRT_HALF, wi[3 * q] = sigma * SQRT_HALF;
    for (int k = 1; k < q; ++k) {
      const double c = vm::cos(k * dTheta), s = vm::sin(k * dTheta);
      wr[k] = c, wi[k] = sigma * s;
      wr[2 * q - k] = s, wi[2 * q - k] = sigma * c;
      wr[2 * q + k] = -s, wi[2 * q + k] = sigma * c;
      wr[4 * q - k] = -c, wi[4 * q - k] = sigma * s;
    }
    // The earlier stages take every (n/2h)-th factor of the full table.
    for (int h = size / 4; h >= 1; h /= 2) {
      const std::ptrdiff_t stride = size / (2 * h);
      for (std::ptrdiff_t j = 0; j < h; ++j) {
        wRe[h + j] = wr[j * stride];
        wIm[h + j] = wi[j * stride];
      }
    }
    n = size;
    type = direction;
    return true;
  }
};

// Tables depend only on the size and the direction, so they are kept from one
// call to the next for the sizes the program uses (the pulse response
// transforms 4096 points on every redraw); larger transforms build theirs
// per call rather than hold megabytes. One per thread and direction.
constexpr int FFT_CACHED_MAX_SIZE = 16384;

const TFftTables* TablesFor(int n, TFftDirection type, TFftTables& local) {
  if (n > FFT_CACHED_MAX_SIZE) return local.Build(n, type) ? &local : nullptr;
  thread_local TFftTables cached[2];
  TFftTables& t = cached[type == FFT_FORWARD ? 0 : 1];
  if (t.n == n && t.type == type) return &t;
  return t.Build(n, type) ? &t : nullptr;
}

// t = b W, a <- a + t, b <- a - t on one pair of points or one pair of
// butterflies (T = double or TPair): the same operations in the same order
// either way, so the results do not depend on the grouping.
template <class T>
[[gnu::always_inline]] inline void Butterfly(T& aRe, T& aIm, T& bRe, T& bIm, const T& cr,
                                             const T& ci) {
  const T tr = bRe * cr - bIm * ci;
  const T ti = bRe * ci + bIm * cr;
  bRe = aRe - tr;
  bIm = aIm - ti;
  aRe = aRe + tr;
  aIm = aIm + ti;
}

// The butterflies of half sizes 4 .. n/2 in place, a group of V butterflies
// at a time along each group of 2h points. Every lane does the operations of
// a single butterfly in the same order (no fused multiply-add), so the
// grouping does not change the result.
template <class V>
[[gnu::always_inline]] inline void LaterStages(double* re, double* im, int n, const double* wRe,
                                               const double* wIm) {
  constexpr int LANES = sizeof(V) / sizeof(double);
  for (int h = 4; h < n; h *= 2) {
    const double* cRe = wRe + h;
    const double* cIm = wIm + h;
    for (int g = 0; g < n; g += 2 * h) {
      double* aRe = re + g;
      double* aIm = im + g;
      double* bRe = aRe + h;
      double* bIm = aIm + h;
      for (int j = 0; j < h; j += LANES) {
        V ar, ai, br, bi, cr, ci;
        Load(ar, aRe + j), Load(ai, aIm + j), Load(br, bRe + j), Load(bi, bIm + j);
        Load(cr, cRe + j), Load(ci, cIm + j);
        Butterfly(ar, ai, br, bi, cr, ci);
        Store(aRe + j, ar), Store(aIm + j, ai);
        Store(bRe + j, br), Store(bIm + j, bi);
      }
    }
  }
}

#if VELTRANE_AVX_LANES
[[gnu::target("avx")]] void LaterStagesAvx(double* re, double* im, int n, const double* wRe,
                                           const double* wIm) {
  LaterStages<TQuad>(re, im, n, wRe, wIm);
}
#endif

void LaterStagesOnLanes(double* re, double* im, int n, const double* wRe, const double* wIm) {
#if VELTRANE_AVX_LANES
  if (UseAvxLanes()) {
    LaterStagesAvx(re, im, n, wRe, wIm);
    return;
  }
#endif
  LaterStages<TPair>(re, im, n, wRe, wIm);
}

}  // namespace

void FFT(double* data, int n, TFftDirection type) {
  const bool powerOfTwo = n > 0 && (n & (n - 1)) == 0;
  if (!powerOfTwo || n < FFT_MIN_SIZE || n > FFT_MAX_SIZE ||
      (type != FFT_FORWARD && type != FFT_INVERSE)) {
    ShowMessage("Invalid FFT type or size.", "FFT Error");
    return;
  }
  // The butterflies run in place on split real and imaginary arrays, which
  // share one block with the imaginary part a cache line further on than a
  // whole number of pages: arrays a multiple of 4 KiB apart make every load
  // look like it depends on the store just made to the other array.
  constexpr int SKEW = 8;
  auto work = TryAllocate<double>(2 * n + SKEW);
  TFftTables local;
  const TFftTables* tables = work ? TablesFor(n, type, local) : nullptr;
  if (!work || tables == nullptr) {
    ShowMessage("FFT Memory Allocation Error", "FFT Error");
    return;
  }
  double* re = work.get();
  double* im = re + n + SKEW;
  const int* rev = tables->rev.get();
  const double* wRe = tables->wRe.get();
  const double* wIm = tables->wIm.get();

  // The input in bit-reversed order, with the first two stages (half sizes 1
  // and 2, factors W[0] and W[0], W[n/4]) done on each group of four as it is
  // read.
  const double w0r = wRe[1], w0i = wIm[1];  // W[0]
  const double w1r = wRe[3], w1i = wIm[3];  // W[n/4]
  for (int g = 0; g < n; g += 4) {
    const std::ptrdiff_t r0 = rev[g], r1 = rev[g + 1], r2 = rev[g + 2], r3 = rev[g + 3];
    double x0r = data[2 * r0], x0i = data[2 * r0 + 1];
    double x1r = data[2 * r1], x1i = data[2 * r1 + 1];
    double x2r = data[2 * r2], x2i = data[2 * r2 + 1];
    double x3r = data[2 * r3], x3i = data[2 * r3 + 1];
    Butterfly(x0r, x0i, x1r, x1i, w0r, w0i);
    Butterfly(x2r, x2i, x3r, x3i, w0r, w0i);
    Butterfly(x0r, x0i, x2r, x2i, w0r, w0i);
    Butterfly(x1r, x1i, x3r, x3i, w1r, w1i);
    re[g] = x0r, im[g] = x0i;
    re[g + 1] = x1r, im[g + 1] = x1i;
    re[g + 2] = x2r, im[g + 2] = x2i;
    re[g + 3] = x3r, im[g + 3] = x3i;
  }

  // Radix-2 decimation in time for half sizes 4 .. n/2.
  LaterStagesOnLanes(re, im, n, wRe, wIm);

  const double scale = type == FFT_FORWARD ? 1.0 / n : 1.0;
  const TPair scale2 = {scale, scale};
  for (std::ptrdiff_t i = 0; i < n; i += 2) {
    TPair r, m;
    Load(r, re + i), Load(m, im + i);
    r *= scale2, m *= scale2;
    Store(data + 2 * i, TPair(__builtin_shufflevector(r, m, 0, 2)));
    Store(data + 2 * i + 2, TPair(__builtin_shufflevector(r, m, 1, 3)));
  }
}

void CalcPulseResponse(TDesignState& s, int n) {
  auto savedFreq = TryAllocate<double>(CURVE_BUFFER_SIZE);
  auto bins = TryAllocate<Complex>(PULSE_BINS);
  if (!savedFreq || !bins) {
    ShowMessage("Unable to Allocate Memory in CalcPulseResponse");
    return;
  }
  for (int i = 0; i < NUM_GRID_POINTS; ++i) savedFreq[i] = s.Freq[i];

  const double f0 = s.Design.F0;
  const double fmax = 20.0 * f0;
  s.PulseTimeStep = (n * PULSE_STEP_FRACTION) / (f0 * 20.0);
  const double tau = n * 0.5 / 20.0 / f0 * 0.5;  // pulse length

  // Linear pulse grid up to fmax; it never contains 0 Hz.
  for (int i = 1; i < PULSE_GRID_POINTS; ++i) s.Freq[i] = i * fmax * PULSE_STEP_FRACTION;
  s.Freq[0] = 0.1 * s.Freq[1];
  SimulateCircuitRuns(s, 1, PULSE_GRID_POINTS, {});

  // Response times the pulse spectrum (1 - e^(-j w tau)) / (j w), mirrored
  // into a conjugate-symmetric spectrum so that the time signal is real; the
  // points are shared out over the point workers.
  Complex* bin = bins.get();
  const double* freq = s.Freq;
  const Complex* resp = s.Response;
  points::ForPointRanges(PULSE_GRID_POINTS, 256, [=](int from, int to) {
    for (int k = from; k < to; ++k) {
      const double w = TWO_PI * freq[k];
      const double wt = w * tau;
      // (1 - cos wt + j sin wt) / (j w); w is never 0 on this grid.
      const Complex pulse(vm::sin(wt) / w, -(1.0 - vm::cos(wt)) / w);
      bin[k] = resp[k] * pulse;
      if (k >= 1) bin[PULSE_BINS - k] = std::conj(bin[k]);
    }
  });
  for (int k : {0, PULSE_BINS / 2}) {
    const double mag = ComplexAbs(bin[k].real(), bin[k].imag());
    bin[k] = Complex(bin[k].real() >= 0 ? mag : -mag, 0.0);
  }

  // A complex array may be read as interleaved (re, im) doubles.
  FFT(reinterpret_cast<double*>(bin), PULSE_BINS, FFT_INVERSE);

  const TCircuitTraits* circuit = FindCircuit(CircuitOf(s.Design));
  double offset = 0.5;
  if (circuit != nullptr) {
    offset = s.Design.NumSections % 2 == 0 ? circuit->PulseOffset : circuit->PulseOffsetOdd;
  }
  for (int i = 0; i < NUM_GRID_POINTS; ++i) {
    const double y = bin[i].real() * PULSE_STEP_FRACTION * fmax;  // inverse transform times delta f
    s.Pulse[i] = 0.6 * y + offset;
  }

  for (int i = 0; i < NUM_GRID_POINTS; ++i) s.Freq[i] = savedFreq[i];
  SimulateCircuitRuns(s, 1, NUM_GRID_POINTS, {});
}
