// Plot arithmetic without a window: the plot rectangle, the pixel of a curve
// value per trace kind, the grid positions, the polyline steps of a trace and
// the titles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CheckedMath.h"
#include "core/CircuitTraits.h"
#include "core/DesignState.h"
#include "prototype/Mathfunctions.h"

// The vertical scale of a curve.
enum TraceKind : int {
  KindMag1dB = 0,      // magnitude, 1 dB/division (also the linear magnitude)
  KindMag10dB = 1,     // magnitude, 10 dB/division
  KindPhase = 2,       // phase, 36 degrees/division
  KindGroupDelay = 3,  // group delay, PlotTopGd at the top
  KindPulse = 4,       // pulse response, 0..1
  KindNoise = 5,       // output noise density, nV/sqrt(Hz), PlotTopNoise at the top
};

// Pixels right of the plot that the noise axis takes (its labels and unit).
constexpr int NOISE_AXIS_WIDTH = 45;

// The window sizes the plot rectangle depends on.
struct TPlotLayoutInput {
  int ClientWidth = 0;
  int ClientHeight = 0;
  int MemoWidth = 0;
  int FreqPanelBottom = 0;  // top + height of FreqAndSectionPanel
  bool PlotMag = false;     // PlotMagBox checked
  bool PlotPhase = false;   // PlotPhaseBox checked
  bool PlotGD = false;      // PlotGDBox checked
  bool PlotNoise = false;   // PlotNoiseBox checked
};

// PlotLeft/Right/Top/Bottom/Width/Height; the noise axis takes
// NOISE_AXIS_WIDTH more on the right. The height is always a multiple of
// 10 (one that already is grows by 10).
void LayoutPlotRect(TDesignState& s, const TPlotLayoutInput& in);

// Pixels per unit of the kind.
double TraceScale(const TDesignState& s, TraceKind kind);
// y of a value, not clamped.
int TraceY(const TDesignState& s, TraceKind kind, double v);
// y clamped to the plot; the 1 dB magnitude may rise 10 pixels above it.
int ClampedTraceY(const TDesignState& s, TraceKind kind, double v);

// How the pen draws the line to a step.
enum TracePen { TRACE_PEN_SOLID, TRACE_PEN_CLEAR, TRACE_PEN_DASHED };
struct TTraceStep {
  int X = 0, Y = 0;
  TracePen Pen = TRACE_PEN_SOLID;
  bool MoveOnly = false;  // move the pen there without drawing
};
// The polyline of a trace: point i lies at x = PlotLeft + NearestInt(i *
// PlotWidth / count), which is the x of its frequency on the grid of the sweep.
// Points before firstPoint are left out (the pass's first point lies a decade
// below the second, off the axis); the first step is a move to firstPoint,
// each later step a line (or a move where a gap ends).
std::vector<TTraceStep> TraceSteps(const TDesignState& s, const double* values, int count,
                                   bool dashed, TraceKind kind, int firstPoint = 0);

// The same steps one at a time, fn(const TTraceStep&) for each in order,
// without building the list: a worst case draws thousands of traces.
template <class TFn>
void ForEachTraceStep(const TDesignState& s, const double* values, int count, bool dashed,
                      TraceKind kind, int firstPoint, TFn&& fn);

// y of horizontal grid line / axis label i (0 at the top .. 10 at the bottom).
int GridLineY(const TDesignState& s, int i);
// The black 0 dB line of the 10 dB/division axis.
bool IsZeroDbGridLine(const TDesignState& s, int i, bool plotMag);
// x of the vertical grid lines of the sweep.
std::vector<int> VerticalGridX(const TDesignState& s, int sweepType);

// "3 Pole Butterworth".
std::string PlotTitleText(int numPoles, ResponseType responseType);
// "Butterworth" ... "Adj Gauss"; the reference label.
std::string ResponseFamilyText(ResponseType responseType);

// Texts of the manual group-delay scale range around the automatic scale.
struct TScaleBoxTexts {
  std::string Min, Def, Max;
};
TScaleBoxTexts ScaleBoxRangeTexts(double autoScale);
// ScaleBox text of an automatic scale.
std::string ScaleBoxAutoText(double autoScale);

// The top of the noise axis: the smallest 1, 2, 2.5 or 5 times a power of ten
// at or above the largest density of points first..n-1 (NOT_PLOTTED left out);
// 1 when there is no positive density.
double NoiseAxisTop(const double* density, int first, int n);
// Label i (0 at the top .. 10 at the bottom) of a noise axis, with the
// decimals its steps need: "22.5" on an axis of 25.
std::string NoiseAxisLabelText(double top, int i);

namespace trace_detail {

// y clamped in 64 bits: NearestInt saturates huge values at +-2^31 - 1.
inline int ClampY(int64_t y, int lo, int hi) {
  if (y < lo) return lo;
  if (y > hi) return hi;
  return static_cast<int>(y);
}

// Picture y of a trace value, unclamped: Base - NearestInt((v - Ref) * Scale),
// set up once per trace (the value at the frame's top, or 0 at its bottom).
struct TTraceMap {
  int64_t Base;
  double Ref;
  double Scale;

  TTraceMap(const TDesignState& s, TraceKind kind) : Base(s.PlotTop), Ref(0.0) {
    Scale = TraceScale(s, kind);
    switch (kind) {
      case KindMag1dB:
        Ref = 0.1 * s.PlotTopDb;
        break;
      case KindMag10dB:
        Ref = s.PlotTopDb;
        break;
      case KindPhase:
        Ref = 180.0;
        break;
      case KindGroupDelay:
      case KindPulse:
      case KindNoise:
        Base = s.PlotBottom;  // v - 0 is v, bit for bit
        break;
    }
  }
  int64_t Y(double v) const { return Base - NearestInt((v - Ref) * Scale); }
};

}  // namespace trace_detail

template <class TFn>
void ForEachTraceStep(const TDesignState& s, const double* values, int count, bool dashed,
                      TraceKind kind, int firstPoint, TFn&& fn) {
  using trace_detail::ClampY;
  if (values == nullptr || firstPoint < 0 || firstPoint >= count) return;
  const double xs = double(s.PlotWidth) / count;
  const bool gaps = kind == KindPhase || kind == KindGroupDelay || kind == KindNoise;
  const trace_detail::TTraceMap map(s, kind);
  const int top = kind == KindMag1dB ? s.PlotTop - 10 : s.PlotTop;

  // The first point is held inside the frame for every kind.
  TTraceStep first;
  first.X = NearestInt(firstPoint * xs) + s.PlotLeft;
  first.Y = ClampY(map.Y(values[firstPoint]), s.PlotTop, s.PlotBottom);
  first.MoveOnly = true;
  fn(first);
  int prevX = first.X;
  int prevY = first.Y;

  for (int i = firstPoint + 1; i < count; ++i) {
    TTraceStep st;
    st.X = NearestInt(i * xs) + s.PlotLeft;
    st.Y = ClampY(map.Y(values[i]), top, s.PlotBottom);
    st.Pen = TRACE_PEN_SOLID;
    if (dashed) {
      const double dx = st.X - prevX;
      const double dy = st.Y - prevY;
      const double d = vm::sqrt(dx * dx + dy * dy);
      // Close points: four grid points drawn, four left out. Steep stretches
      // are long single segments and take a dashed pen instead.
      if (d < 6.0)
        st.Pen = (i / 4) % 2 == 0 ? TRACE_PEN_CLEAR : TRACE_PEN_SOLID;
      else
        st.Pen = TRACE_PEN_DASHED;
      prevX = st.X;
      prevY = st.Y;
    }
    if (gaps) {
      // Stop-band stretches leave a gap and the curve restarts cleanly.
      if (values[i] == NOT_PLOTTED) st.Pen = TRACE_PEN_CLEAR;
      if (values[i - 1] == NOT_PLOTTED) st.MoveOnly = true;
    }
    fn(st);
  }
}
