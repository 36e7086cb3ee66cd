/*
 * Converts between curve values and window pixels, and picks axis ranges and label texts.
 * LayoutPlotRect has to run first, since the scales and grid positions are all taken from the
 * rectangle it stores in the state. A value then goes through TraceScale and TTraceMap to a 64-bit
 * y, which is clamped to int or to the frame. PlotTopGd and PlotTopNoise are divisors on that
 * path, so they must be set and nonzero before those kinds are drawn.
 */
#include "plot/PlotGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/CheckedMath.h"
#include "core/Formatfunctions.h"
#include "prototype/Mathfunctions.h"

namespace {

using trace_detail::ClampY;

// Stays in 64 bits because the frame offset added to a saturated rounding, such as 35 +
// 2147483647, no longer fits an int.
int64_t RawTraceY(const TDesignState& s, TraceKind kind, double v) {
  return trace_detail::TTraceMap(s, kind).Y(v);
}

}  // namespace

void LayoutPlotRect(TDesignState& s, const TPlotLayoutInput& in) {
  // Two label columns on the left when magnitude and group delay share it;
  // phase labels take 30 pixels on the right.
  s.PlotLeft = (in.PlotGD && in.PlotMag) ? 80 : 60;
  s.PlotRight = in.ClientWidth - in.MemoWidth - 20;
  if (in.PlotPhase) s.PlotRight -= 30;
  if (in.PlotNoise) s.PlotRight -= NOISE_AXIS_WIDTH;
  s.PlotTop = in.FreqPanelBottom + 35;
  s.PlotBottom = in.ClientHeight - 30;
  // Ten divisions of whole pixels: the height becomes the next multiple of 10
  // above it, so one that already is grows by 10.
  s.PlotBottom += 10 - (s.PlotBottom - s.PlotTop) % 10;
  s.PlotWidth = s.PlotRight - s.PlotLeft;
  s.PlotHeight = s.PlotBottom - s.PlotTop;
}

double TraceScale(const TDesignState& s, TraceKind kind) {
  switch (kind) {
    case KindMag1dB:
      // Ten units fill the height here and a hundred in the next case: at 400 pixels that is 40
      // and 4 pixels per dB.
      return s.PlotHeight * 0.1;
    case KindMag10dB:
      return s.PlotHeight * 0.01;
    case KindPhase:
      return s.PlotHeight / 360.0;
    case KindGroupDelay:
      return s.PlotHeight / s.PlotTopGd;
    case KindPulse:
      return s.PlotHeight;
    case KindNoise:
      return s.PlotHeight / s.PlotTopNoise;
  }
  return 1.0;
}

int TraceY(const TDesignState& s, TraceKind kind, double v) {
  return ClampY(RawTraceY(s, kind, v), INT32_MIN, INT32_MAX);
}

int ClampedTraceY(const TDesignState& s, TraceKind kind, double v) {
  const int top = kind == KindMag1dB ? s.PlotTop - 10 : s.PlotTop;
  return ClampY(RawTraceY(s, kind, v), top, s.PlotBottom);
}

std::vector<TTraceStep> TraceSteps(const TDesignState& s, const double* values, int count,
                                   bool dashed, TraceKind kind, int firstPoint) {
  std::vector<TTraceStep> steps;
  // A negative difference would turn into a huge unsigned size in reserve, so bad arguments are
  // kept out; ForEachTraceStep then yields no steps for them.
  if (values != nullptr && firstPoint >= 0 && firstPoint < count) steps.reserve(count - firstPoint);
  ForEachTraceStep(s, values, count, dashed, kind, firstPoint,
                   [&steps](const TTraceStep& st) { steps.push_back(st); });
  return steps;
}

// The division leaves no remainder, as LayoutPlotRect makes the height a multiple of 10.
int GridLineY(const TDesignState& s, int i) { return s.PlotTop + i * s.PlotHeight / 10; }

bool IsZeroDbGridLine(const TDesignState& s, int i, bool plotMag) {
  return plotMag && s.PlotTopDb - 10.0 * i == 0.0;
}

std::vector<int> VerticalGridX(const TDesignState& s, int sweepType) {
  std::vector<int> xs;
  if (sweepType == SWEEP_LINEAR) {
    // Just the nine inner lines; the frame's own edges are left out.
    for (int i = 1; i <= 9; ++i) xs.push_back(s.PlotLeft + i * s.PlotWidth / 10);
    return xs;
  }
  // Octave sweeps: one line per octave; decade sweeps: 1..9 in every decade.
  int cycles = 2;
  bool decades = true;
  switch (sweepType) {
    case SWEEP_HALF_OCTAVE:
      cycles = 2, decades = false;
      break;
    case SWEEP_TWO_OCTAVES:
      cycles = 4, decades = false;
      break;
    case SWEEP_THREE_OCTAVES:
      cycles = 6, decades = false;
      break;
    case SWEEP_TWO_DECADES:
      cycles = 4;
      break;
    default:  // one decade, also for an unknown sweep
      cycles = 2;
      break;
  }
  for (int c = 0; c < cycles; ++c) {
    // Multiplying before dividing stops the rounding from adding up: 807 pixels in 4 cycles put
    // the last one at 605, not 3 * 201 = 603.
    const int xc = s.PlotLeft + c * s.PlotWidth / cycles;
    if (!decades) {
      xs.push_back(xc);
      continue;
    }
    // k = 1 falls on the start of the cycle. In a 400 pixel cycle k = 2 lies 120 pixels further,
    // from 0.301 * 400.
    for (int k = 1; k <= 9; ++k)
      xs.push_back(xc + static_cast<int>(std::trunc(vm::log10(k) * s.PlotWidth / cycles)));
  }
  return xs;
}

std::string ResponseFamilyText(ResponseType responseType) {
  const TFamilyTraits* family = FindFamily(responseType);
  return family != nullptr ? family->PlotName : "";
}

std::string PlotTitleText(int numPoles, ResponseType responseType) {
  std::string family = ResponseFamilyText(responseType);
  // An unknown family leaves no trailing blank, as in "3 Pole".
  return IntText(numPoles) + " Pole" + (family.empty() ? "" : " " + family);
}

TScaleBoxTexts ScaleBoxRangeTexts(double autoScale) {
  return {FixedOrSciFormat(0.01 * autoScale, 1), FixedOrSciFormat(autoScale, 1),
          FixedOrSciFormat(100.0 * autoScale, 1)};
}

std::string ScaleBoxAutoText(double autoScale) { return EngExpFormat(autoScale, 1); }

double NoiseAxisTop(const double* density, int first, int n) {
  double largest = 0.0;
  for (int k = std::max(first, 0); density != nullptr && k < n; ++k) {
    if (density[k] != NOT_PLOTTED && std::isfinite(density[k]))
      largest = std::max(largest, density[k]);
  }
  if (!(largest > 0.0)) return 1.0;
  // For a largest density of 37 the decade is 10, so the candidates are 10, 20, 25 and 50, and 50
  // is taken; 60 passes them all and gets 100.
  const double decade = std::pow(10.0, std::floor(std::log10(largest)));
  // A hair of slack: a density of exactly 10 keeps the axis at 10.
  for (double m : {1.0, 2.0, 2.5, 5.0}) {
    if (largest <= m * decade * (1.0 + 1e-12)) return m * decade;
  }
  return 10.0 * decade;
}

std::string NoiseAxisLabelText(double top, int i) {
  // Steps of top / 10: 2.5 times a power of ten needs one decimal more.
  const double decade = std::pow(10.0, std::floor(std::log10(top) + 1e-9));
  const double mantissa = top / decade;
  const int exponent = static_cast<int>(std::lround(std::log10(decade)));
  // A top of 25 has exponent 1 and starts with 0 decimals, raised to 1 for its 2.5 steps. A top of
  // 0.5 has exponent -1 and gets 2, enough for steps of 0.05.
  int decimals = 1 - exponent;
  if (std::abs(mantissa - 2.5) < 1e-9) ++decimals;
  return FixedFormat((10 - i) * 0.1 * top, std::max(decimals, 0));
}
