#include "analysis/Fftfunctions.h"

#include <memory>
#include <new>

#include "analysis/Circuitanalysis.h"
#include "core/CheckedMath.h"
#include "core/Messages.h"
#include "prototype/Mathfunctions.h"

namespace {

constexpr int FFT_MIN_SIZE = 8;
constexpr int FFT_MAX_SIZE = 1048576;
constexpr double SQRT_HALF = 0.7071067811865476;

constexpr int PULSE_BINS = 4096;         // the transform length
constexpr int PULSE_GRID_POINTS = 2049;  // DC side up to and including the Nyquist bin
constexpr double PULSE_STEP_FRACTION = 0.00048828125;  // 1/2048

template <class T>
std::unique_ptr<T[]> TryAllocate(int n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

}  // namespace

void FFT(double* data, int n, int type) {
  const bool powerOfTwo = n > 0 && (n & (n - 1)) == 0;
  if (!powerOfTwo || n < FFT_MIN_SIZE || n > FFT_MAX_SIZE ||
      (type != FFT_FORWARD && type != FFT_INVERSE)) {
    ShowMessage("Invalid FFT type or size.", "FFT Error");
    return;
  }
  // The four working arrays share one block, each one cache line further on
  // than a whole number of pages: arrays a multiple of 4 KiB apart make every
  // load look like it depends on the store just made to the other array.
  constexpr int SKEW = 8;
  auto work = TryAllocate<double>(4 * (n + SKEW));
  auto wr = TryAllocate<double>(n / 2), wi = TryAllocate<double>(n / 2);
  auto rev = TryAllocate<int>(n);
  if (!work || !wr || !wi || !rev) {
    ShowMessage("FFT Memory Allocation Error", "FFT Error");
    return;
  }

  // Bit-reversed order, built by doubling.
  double* re0 = work.get();
  double* im0 = re0 + n + SKEW;
  double* re1 = im0 + n + SKEW;
  double* im1 = re1 + n + SKEW;

  rev[0] = 0;
  for (int h = n / 2, len = 1; h >= 1; len *= 2, h /= 2) {
    for (int i = 0; i < len; ++i) rev[len + i] = rev[i] + h;
  }
  for (int i = 0; i < n; ++i) {
    re0[i] = data[2 * rev[i]];
    im0[i] = data[2 * rev[i] + 1];
  }

  // Twiddles over half a turn: exact at the octant points, computed in the
  // first octant and mirrored into the other three.
  const double sigma = type == FFT_FORWARD ? -1.0 : 1.0;
  const int q = n / 8;
  const double dTheta = 2.0 * 3.141592653589793 / n;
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

  // Radix-2 decimation in time, alternating between the two array pairs.
  double *srcRe = re0, *srcIm = im0, *dstRe = re1, *dstIm = im1;
  for (int h = 1; h < n; h *= 2) {
    const int stride = n / (2 * h);
    for (int g = 0; g < n; g += 2 * h) {
      for (int j = 0; j < h; ++j) {
        const int a = g + j, b = a + h;
        const double cr = wr[j * stride], ci = wi[j * stride];
        const double aRe = srcRe[a], aIm = srcIm[a], bRe = srcRe[b], bIm = srcIm[b];
        const double tr = bRe * cr - bIm * ci;
        const double ti = bRe * ci + bIm * cr;
        dstRe[a] = aRe + tr;
        dstIm[a] = aIm + ti;
        dstRe[b] = aRe - tr;
        dstIm[b] = aIm - ti;
      }
    }
    std::swap(srcRe, dstRe);
    std::swap(srcIm, dstIm);
  }

  const double scale = type == FFT_FORWARD ? 1.0 / n : 1.0;
  for (int i = 0; i < n; ++i) {
    data[2 * i] = srcRe[i] * scale;
    data[2 * i + 1] = srcIm[i] * scale;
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
  // into a conjugate-symmetric spectrum so that the time signal is real.
  Complex* bin = bins.get();
  for (int k = 0; k < PULSE_GRID_POINTS; ++k) {
    const double w = TWO_PI * s.Freq[k];
    const double wt = w * tau;
    // (1 - cos wt + j sin wt) / (j w); w is never 0 on this grid.
    const Complex pulse(vm::sin(wt) / w, -(1.0 - vm::cos(wt)) / w);
    bin[k] = s.Response[k] * pulse;
    if (k >= 1) bin[PULSE_BINS - k] = std::conj(bin[k]);
  }
  for (int k : {0, PULSE_BINS / 2}) {
    const double mag = ComplexAbs(bin[k].real(), bin[k].imag());
    bin[k] = Complex(bin[k].real() >= 0 ? mag : -mag, 0.0);
  }

  // A complex array may be read as interleaved (re, im) doubles.
  FFT(reinterpret_cast<double*>(bin), PULSE_BINS, FFT_INVERSE);

  const int type = s.Design.CircuitType;
  double offset = 0.5;  // high pass and band pass swing about the middle
  if (type == VCVS_LPF || type == NOTCH || (type == MFB_LPF && s.Design.NumSections % 2 == 0)) {
    offset = 0.2;
  } else if (type == MFB_LPF) {
    offset = 0.8;  // an odd count of inverting sections turns the pulse over
  }
  for (int i = 0; i < NUM_GRID_POINTS; ++i) {
    const double y = bin[i].real() * PULSE_STEP_FRACTION * fmax;  // inverse transform times delta f
    s.Pulse[i] = 0.6 * y + offset;
  }

  for (int i = 0; i < NUM_GRID_POINTS; ++i) s.Freq[i] = savedFreq[i];
  SimulateCircuitRuns(s, 1, NUM_GRID_POINTS, {});
}
