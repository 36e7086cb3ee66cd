#include "analysis/Magphasefunctions.h"

#include <numbers>
#include <vector>

#include "analysis/Circuitanalysis.h"
#include "core/CheckedMath.h"
#include "core/Formatfunctions.h"
#include "core/PointWorkers.h"
#include "prototype/Mathfunctions.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double QUARTER_PI = PI / 4.0;

// Below this many points a range of a curve is not worth a hand-over to a
// point worker.
constexpr int MIN_CURVE_POINTS = 256;

inline double Arg(const Complex& z) { return ArgRadians(z.real(), z.imag()); }
inline double Deg(const Complex& z) { return ArgDegrees(z.real(), z.imag()); }
// ArgDegrees from the angle ArgRadians gave, with the same rounding.
inline double Degrees(double radians) { return radians * 180.0 * (1.0 / std::numbers::pi); }

// Phase step brought into (-pi/4, 0] by quarter turns; a wrap of the principal
// phase from -pi to +pi comes back as a small negative step.
inline double FoldPhaseStep(double d) {
  while (d > 0) d -= QUARTER_PI;
  return d;
}

inline double DelayOfStep(double d, double f1, double f0) { return -d / ((f1 - f0) * TWO_PI); }

// Phase of resp[k] with the linear phase of delay tau around freq[r] removed,
// for k in [from, to).
void RemoveDelay(const Complex* resp, double* out, const double* freq, int from, int to, double tau,
                 int r) {
  const double fr = freq[r];
  points::ForPointRanges(to - from, MIN_CURVE_POINTS, [&](int first, int last) {
    for (int k = from + first; k < from + last; ++k) {
      const double x = TWO_PI * (freq[k] - fr) * tau;
      const Complex rotated = resp[k] * Complex(vm::cos(x), vm::sin(x));
      out[k] = Deg(rotated);
    }
  });
}

// ClampDouble(-1e10, x, 1e10), inline: it runs for every point of every curve.
inline double ClampToDbRange(double x) {
  if (x < -1e10) return -1e10;
  if (x > 1e10) return 1e10;
  return x;
}

// The power |z|^2 that dB(z) is taken of (ComplexDb's clamping).
inline double ClampedPower(const Complex& z) {
  const double re = ClampToDbRange(z.real());
  const double im = ClampToDbRange(z.imag());
  return re * re + im * im;
}

// ComplexDb, inline: it runs for every point of the magnitude curve.
inline double Db(const Complex& z) {
  const double p = ClampedPower(z);
  if (p == 0.0) return -1000.0;
  return 10.0 * vm::log10(p);
}

// Decides dB(z) < threshold (or dB(z) > threshold), taking the logarithm only
// where the power lies within a hair of the threshold power; elsewhere the
// answer cannot depend on the rounding of log10, so it is the same as
// comparing dB values.
class TDbThreshold {
 public:
  explicit TDbThreshold(double thresholdDb) : threshold_(thresholdDb) {
    fast_ = thresholdDb > -300.0 && thresholdDb < 300.0;
    if (fast_) {
      const double p = vm::pow(10.0, 0.1 * thresholdDb);
      low_ = p * (1.0 - 1e-9);
      high_ = p * (1.0 + 1e-9);
    }
  }
  bool Below(const Complex& z) const {
    if (fast_) {
      const double p = ClampedPower(z);
      if (p > 0.0 && p < low_) return true;  // p = 0 (-1000 dB) and NaN go the exact way
      if (p > high_) return false;
    }
    return Db(z) < threshold_;
  }
  bool Above(const Complex& z) const { return Above(ClampedPower(z), z); }
  // The same with power = ClampedPower(z) already at hand.
  bool Above(double power, const Complex& z) const {
    if (fast_) {
      if (power > 0.0 && power < low_) return false;
      if (power > high_) return true;
    }
    return Db(z) > threshold_;
  }

 private:
  double threshold_;
  bool fast_;
  double low_ = 0.0, high_ = 0.0;
};

inline double WrapDegrees(double v) {
  if (v < -180.0) return v + 360.0;
  if (v > 180.0) return v - 360.0;
  return v;
}

}  // namespace

void MagnitudeCurve(const Complex* resp, double* out, int n, TMagScale mode) {
  points::ForPointRanges(n, MIN_CURVE_POINTS, [=](int from, int to) {
    if (mode == MAG_LINEAR) {
      for (int k = from; k < to; ++k)
        out[k] = 9.0 * ComplexAbs(resp[k].real(), resp[k].imag()) - 9.0;
    } else {
      for (int k = from; k < to; ++k) out[k] = Db(resp[k]);
    }
  });
}

void PhaseCurve(const Complex* resp, double* out, int n, double threshold) {
  const TDbThreshold below(threshold);
  for (int k = 0; k < n; ++k) out[k] = below.Below(resp[k]) ? NOT_PLOTTED : Deg(resp[k]);
}

void GroupDelayCurve(const Complex* resp, double* out, const double* freq, int n,
                     double threshold) {
  PhaseAndGroupDelayCurves(resp, nullptr, out, freq, n, threshold);
}

void PhaseAndGroupDelayCurves(const Complex* resp, double* phase, double* gd, const double* freq,
                              int n, double thresholdDb) {
  if (n < 1) return;
  const TDbThreshold threshold(thresholdDb);
  thread_local std::vector<char> belowOf;
  thread_local std::vector<double> argOf;
  belowOf.resize(n);
  argOf.resize(n);
  char* const below = belowOf.data();
  double* const args = argOf.data();
  // The angle and the phase of every point, shared out over the point
  // workers; the steps between neighbours follow on this thread.
  points::ForPointRanges(n, MIN_CURVE_POINTS, [&](int from, int to) {
    for (int k = from; k < to; ++k) below[k] = static_cast<char>(threshold.Below(resp[k]));
    // The first point of the next range, for the last of this one.
    const bool nextBelow = to < n && threshold.Below(resp[to]);
    // A point below the threshold shows no phase and no delay; its angle is
    // wanted only for the step to a next point that is not below.
    for (int k = from; k < to; ++k) {
      const bool nextShown = k + 1 < n && !(k + 1 < to ? below[k + 1] : nextBelow);
      args[k] = !below[k] || nextShown ? Arg(resp[k]) : 0.0;
      if (phase != nullptr) phase[k] = below[k] ? NOT_PLOTTED : Degrees(args[k]);
    }
  });
  double prevArg = args[0];
  for (int k = 1; k < n; ++k) {
    const double arg = args[k];
    const double d = arg - prevArg;
    prevArg = arg;
    if (below[k]) {
      gd[k] = NOT_PLOTTED;
      continue;
    }
    // A small positive step or one beyond half a turn backwards is not a delay.
    if (d < -PI || (d > 0 && d < QUARTER_PI)) {
      gd[k] = NOT_PLOTTED;
      continue;
    }
    gd[k] = DelayOfStep(FoldPhaseStep(d), freq[k], freq[k - 1]);
  }
  if (n >= 2) gd[0] = gd[1];
}

double GroupDelayScale(const Complex* resp, const double* gd, int n) {
  // The peak in dB is the largest dB value of the points whose power lies
  // within a hair of the largest power: any other point is some 4e-9 dB
  // lower, far beyond the rounding of log10, so only those few need it.
  // A zero response counts as -1000 dB, which can top a tiny nonzero one.
  // Each point's power is worked out once for the three sweeps below.
  thread_local std::vector<double> powerOf;
  powerOf.resize(n > 0 ? n : 0);
  double* const power = powerOf.data();
  // The largest power of each range of points, keyed by its first point.
  thread_local std::vector<double> rangeMaxOf;
  rangeMaxOf.assign(n / points::POINT_RANGE_ALIGN + 1, 0.0);
  double* const rangeMax = rangeMaxOf.data();
  points::ForPointRanges(n, MIN_CURVE_POINTS, [&](int from, int to) {
    double m = 0.0;
    for (int k = from; k < to; ++k) {
      const double p = power[k] = ClampedPower(resp[k]);
      if (p > m) m = p;  // NaN never wins, as in the dB comparison
    }
    rangeMax[from / points::POINT_RANGE_ALIGN] = m;
  });
  double maxPower = 0.0;
  for (const double m : rangeMaxOf) maxPower = m > maxPower ? m : maxPower;
  const double nearMax = maxPower * (1.0 - 1e-9);
  double peak = -1e30;
  for (int k = 0; k < n; ++k) {
    const double p = power[k];
    if (!(p >= nearMax || p == 0.0)) continue;
    const double db = Db(resp[k]);
    if (db > peak) peak = db;
  }
  const TDbThreshold within3(peak - 3.0), within20(peak - 20.0);
  double min3 = 1e30;    // smallest delay within 3 dB of the peak
  double max20 = -1e30;  // largest delay within 20 dB of the peak
  bool found3 = false, found20 = false;
  for (int k = 1; k < n; ++k) {
    if (gd[k] < min3 && within3.Above(power[k], resp[k])) min3 = gd[k], found3 = true;
    if (gd[k] > max20 && within20.Above(power[k], resp[k])) max20 = gd[k], found20 = true;
  }
  // The search leaves out the first point, whose delay repeats the second's.
  // A peak there with nothing else near it (a low pass whose op amps lift its
  // lowest frequency) would leave a start value as the scale: the first point
  // takes part then, and with no point at all there is no scale (0, which the
  // plot does not use).
  if (n > 0 && !found3 && gd[0] < min3 && within3.Above(resp[0])) min3 = gd[0], found3 = true;
  if (n > 0 && !found20 && gd[0] > max20 && within20.Above(resp[0])) max20 = gd[0];
  if (!found3) return 0.0;
  double scale = 10.0 * min3 * 0.5;
  if (max20 > scale) scale = 10.0 * max20 * 0.125;
  return RoundToSigDigits(scale, 2);
}

double MinGroupDelayNear(const Complex* resp, const double* freq, int n, int& index) {
  const int m = index;
  if (n < 6) {  // no window fits
    index = 0;
    return 1e-12;
  }
  int lo, hi;
  if (m < 10) {
    lo = 1;
    hi = 5;
  } else if (m > n - 10) {
    lo = n - 5;
    hi = n - 1;
  } else {
    lo = m - 30;
    hi = m + 30;
  }
  lo = ClampInt(1, lo, n - 5);
  hi = ClampInt(5, hi, n - 1);

  double peak = -1e30;
  for (int k = lo; k < hi; ++k) {
    const double db = Db(resp[k]);
    if (db > peak) peak = db;
  }
  peak -= 1.0;

  bool found = false;
  double best = 0.0;
  int bestIndex = 0;
  for (int k = lo; k < hi; ++k) {
    const double d = FoldPhaseStep(Arg(resp[k]) - Arg(resp[k - 1]));
    const double gd = DelayOfStep(d, freq[k], freq[k - 1]);
    if (Db(resp[k]) > peak && (!found || gd < best)) {
      best = gd;
      bestIndex = k;
      found = true;
    }
  }
  index = bestIndex;
  if (!found || best < 1e-12) return 1e-12;
  return best;
}

void HilbertPhaseCurve(const Complex* resp, double* out, const double* freq, int n,
                       double threshold, int refIndex, THilbertKind kind) {
  if (n < 1) return;
  refIndex = ClampInt(0, refIndex, n - 1);
  if (kind == HILBERT_NOTCH) {
    // Each half of a notch has its own delay, referenced at its outer end.
    int lowStart = 0;
    const double tauLow = MinGroupDelayNear(resp, freq, n, lowStart);
    RemoveDelay(resp, out, freq, 0, refIndex, tauLow, 0);
    int highStart = n - 1;
    const double tauHigh = MinGroupDelayNear(resp, freq, n, highStart);
    RemoveDelay(resp, out, freq, refIndex, n, tauHigh, n - 1);
  } else if (kind == HILBERT_BAND_PASS) {
    int m = refIndex;
    const double tau = MinGroupDelayNear(resp, freq, n, m);
    RemoveDelay(resp, out, freq, 0, n, tau, m);
    // Zero each side of the centre at the point next to it.
    if (m >= 1) {
      for (int k = 0; k < m; ++k) out[k] = WrapDegrees(out[k] - out[m - 1]);
    }
    const double upperRef = out[m];
    for (int k = m; k < n; ++k) out[k] = WrapDegrees(out[k] - upperRef);
  } else {
    int m = refIndex;
    const double tau = MinGroupDelayNear(resp, freq, n, m);
    RemoveDelay(resp, out, freq, 0, n, tau, refIndex);
  }
  const TDbThreshold below(threshold);
  for (int k = 0; k < n; ++k) {
    if (below.Below(resp[k])) out[k] = NOT_PLOTTED;
  }
}
