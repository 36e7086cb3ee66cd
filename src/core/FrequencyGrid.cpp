/*
 * Derives the sweep limits from the design's F0, then fills the state's frequency array from them,
 * evenly spaced for a linear sweep and in a constant ratio otherwise.
 */
#include "core/FrequencyGrid.h"

#include "core/CheckedMath.h"

namespace {
// The point count sets the reach, not the spacing: index 1024 would land on fStop, so fewer than
// 1025 points end short of it.
constexpr double GRID_STEP_FRACTION = 0.0009765625;  // 1/1024, for every point count
}  // namespace

void SweepBounds(int sweepType, double f0, double& fStart, double& fStop) {
  const long double f = f0;
  long double lo, hi;
  switch (sweepType) {
    case SWEEP_LINEAR:
      lo = 1.0L;
      hi = 2.0L * f;
      break;
    case SWEEP_HALF_OCTAVE:
      lo = 0.5L * f;
      hi = 2.0L * f;
      break;
    case SWEEP_TWO_OCTAVES:
      lo = 0.25L * f;
      hi = 4.0L * f;
      break;
    case SWEEP_THREE_OCTAVES:
      lo = 0.125L * f;
      hi = 8.0L * f;
      break;
    case SWEEP_TWO_DECADES:
      lo = 0.01L * f;
      hi = 100.0L * f;
      break;
    case SWEEP_ONE_DECADE:
    default:
      lo = 0.1L * f;
      hi = 10.0L * f;
      break;
  }
  fStart = static_cast<double>(lo);
  fStop = static_cast<double>(hi);
}

// Moving the first point puts it below fStart: a linear sweep from 1 to 2000 Hz has freq[1] near
// 2.95, so freq[0] becomes about 0.295.
void FillFrequencyGrid(double* freq, int n, int sweepType, double fStart, double fStop,
                       bool moveFirstPoint) {
  if (sweepType == SWEEP_LINEAR) {
    const double step = (fStop - fStart) * GRID_STEP_FRACTION;
    for (int k = 0; k < n; ++k) freq[k] = k * step + fStart;
  } else {
    const double r = vm::log(fStop / fStart);
    // Needs both limits positive; with SweepBounds' limits, index 512 falls on F0, their geometric
    // mean.
    for (int k = 0; k < n; ++k) freq[k] = vm::exp(k * r * GRID_STEP_FRACTION) * fStart;
  }
  // A linear sweep would otherwise start at 1 Hz; a log sweep gets one point a
  // decade below the second.
  if (moveFirstPoint && n > 1) freq[0] = 0.1 * freq[1];
}

void BuildFrequencyGrid(TDesignState& s) {
  SweepBounds(s.SweepType, s.Design.F0, s.FStart, s.FStop);
  FillFrequencyGrid(s.Freq, NUM_GRID_POINTS, s.SweepType, s.FStart, s.FStop, true);
}
