#include "draw/Plot.h"

#include <algorithm>

#include "analysis/DesignCurves.h"
#include "analysis/Fftfunctions.h"
#include "core/Initializevars.h"
#include "plot/NoiseCurve.h"

namespace {

struct TTraceArrays {
  const double* Mag;
  const double* Phase;
  const double* GroupDelay;
  const double* Pulse;
};

TTraceArrays ArraysOf(const TDesignState& s, const TPlotView& v, bool reference) {
  if (reference)
    return {v.LinearMag ? s.RefMagLin : s.RefMagDb, v.HilbertPhase ? s.RefHilbertPhase : s.RefPhase,
            s.RefGroupDelay, s.RefPulse};
  return {v.LinearMag ? s.MagLin : s.MagDb, v.HilbertPhase ? s.HilbertPhase : s.Phase, s.GroupDelay,
          s.Pulse};
}

// The frame (current design, first run) and the traces onto canvas.
void DrawLayers(TDesignState& s, const TPlotView& view, QImage& canvas, const QImage& schematic,
                bool reference, TPlotResult& result) {
  if (!reference && view.OverlayIndex == 0) DrawPlotFrame(s, view, canvas, schematic, result);
  // Without a frame there is no plot rectangle to draw into.
  if (canvas.isNull() || s.PlotWidth <= 0 || s.PlotHeight <= 0) return;
  const TTraceArrays a = ArraysOf(s, view, reference);
  const int n = s.NumPlotPoints;
  // The pass's first grid point lies a decade below the second, off the axis.
  const int first = FirstPointOnAxis(s.Freq, n, s.FStart);
  if (view.PlotMag)
    DrawTrace(s, canvas, a.Mag, n, reference, TraceColour(KindMag10dB, reference), KindMag10dB,
              first);
  if (view.PlotMag1dB)
    DrawTrace(s, canvas, a.Mag, n, reference, TraceColour(KindMag1dB, reference), KindMag1dB,
              first);
  if (view.PlotPhase && view.PlotPhaseEnabled)
    DrawTrace(s, canvas, a.Phase, n, reference, TraceColour(KindPhase, reference), KindPhase,
              first);
  if (view.PlotGD && view.PlotGDEnabled)
    DrawTrace(s, canvas, a.GroupDelay, n, reference, TraceColour(KindGroupDelay, reference),
              KindGroupDelay, first);
  if (view.PlotPulse && view.PlotPulseEnabled)
    DrawTrace(s, canvas, a.Pulse, n, reference, TraceColour(KindPulse, reference), KindPulse);
  // The nominal parts' noise, drawn with the frame: worst-case runs leave it.
  if (!reference && view.PlotNoise && view.OverlayIndex == 0 &&
      s.NoiseDensity.size() == size_t(NUM_GRID_POINTS))
    DrawTrace(s, canvas, s.NoiseDensity.data(), n, false, TraceColour(KindNoise, false), KindNoise,
              first);
  result.Drawn = true;
}

}  // namespace

TPlotResult PlotDesign(TDesignState& s, const TPlotView& view, QImage& canvas,
                       const QImage& schematic, TPlotWhich which) {
  TPlotResult result;
  // A resize can come before the buffers exist; the first pass draws anyway.
  if (!DesignBuffersReady(s)) return result;
  const bool reference = which == PLOT_REFERENCE;

  if (reference) {
    PrepareReferenceCurves(s);
  } else {
    TCurveNeed need;
    if (!view.AllCurves && view.OverlayIndex > 0) {
      const bool mag = view.PlotMag || view.PlotMag1dB;
      const bool phase = view.PlotPhase && view.PlotPhaseEnabled;
      need.MagLin = mag && view.LinearMag;
      need.MagDb = mag && !view.LinearMag;
      need.HilbertPhase = phase && view.HilbertPhase;
      need.Phase = phase && !view.HilbertPhase;
    }
    const double autoScale = PrepareCurrentCurves(s, need);
    s.PlotTopGd = autoScale;
    if (view.AutoScale) {
      result.ScaleBoxTextSet = true;
      result.ScaleBoxText = ScaleBoxAutoText(autoScale);
    } else if (view.ReadScaleBox) {
      // The manual scale may lie between a hundredth and a hundred times the
      // automatic one.
      const TScaleBoxTexts range = ScaleBoxRangeTexts(autoScale);
      s.PlotTopGd = view.ReadScaleBox(range.Min, range.Def, range.Max);
    }
    if (view.PlotNoise && view.OverlayIndex == 0) PrepareNoiseCurve(s);
    if (view.PlotPulse && view.PlotPulseEnabled) {
      CalcPulseResponse(s, s.NumPlotPoints);
    } else if (s.Pulse) {
      // No pulse for this design: leave no earlier design's pulse behind for
      // the reference copy and the curves export.
      std::fill(s.Pulse.get(), s.Pulse.get() + NUM_GRID_POINTS, NOT_PLOTTED);
    }
  }
  DrawLayers(s, view, canvas, schematic, reference, result);
  return result;
}

TPlotResult DrawPlotLayers(TDesignState& s, const TPlotView& view, QImage& canvas,
                           const QImage& schematic, TPlotWhich which) {
  TPlotResult result;
  if (!DesignBuffersReady(s)) return result;
  DrawLayers(s, view, canvas, schematic, which == PLOT_REFERENCE, result);
  return result;
}
