/*
 * Turns a complex response into magnitude, phase and group delay arrays held in TDesignState, by
 * the same steps for the current and the reference design. Both use the same grid and phase
 * threshold but have their own response, circuit type and output arrays. The current design's run
 * also returns a group delay scale; PlotTopGd is only read here, as the fallback.
 */
#include "plot/PlotCurves.h"

#include <cmath>

#include "analysis/Magphasefunctions.h"

namespace {

// The frequency-domain curves of one design from its response on its grid.
struct TCurveSet {
  double* MagLin;
  double* MagDb;
  double* HilbertPhase;
  double* Phase;
  double* GroupDelay;
};

void DeriveCurves(const Complex* resp, const double* freq, int n, double threshold,
                  CircuitType circuitType, int numSections, const TCurveSet& out,
                  const TCurveNeed& need = {}) {
  if (need.MagLin) MagnitudeCurve(resp, out.MagLin, n, MAG_LINEAR);
  if (need.MagDb) MagnitudeCurve(resp, out.MagDb, n, MAG_DB);
  if (need.HilbertPhase) {
    HilbertPhaseCurve(resp, out.HilbertPhase, freq, n, threshold, HilbertRefIndex(circuitType, n),
                      HilbertKindOf(circuitType));
    ReReferenceHilbertPhase(out.HilbertPhase, n, circuitType, numSections);
  }
  // Group delay is derived whatever need says, because PrepareCurrentCurves takes its scale from
  // it.
  PhaseAndGroupDelayCurves(resp, need.Phase ? out.Phase : nullptr, out.GroupDelay, freq, n,
                           threshold);
}

}  // namespace

double UsableGroupDelayScale(double autoScale, double previous) {
  // TraceScale divides by this scale, so zero, negative, infinite and NaN values are passed over.
  if (autoScale > 0.0 && std::isfinite(autoScale)) return autoScale;
  if (previous > 0.0 && std::isfinite(previous)) return previous;
  return 1.0;
}

double PrepareCurrentCurves(TDesignState& s) { return PrepareCurrentCurves(s, TCurveNeed{}); }

double PrepareCurrentCurves(TDesignState& s, const TCurveNeed& need) {
  s.NumPlotPoints = NUM_GRID_POINTS;
  const int n = NUM_GRID_POINTS;
  // The braces fill TCurveSet by position, and since its fields share one type a swapped pair
  // would still compile.
  DeriveCurves(s.Response, s.Freq, n, s.GdPhaseThresholdDb, CircuitOf(s.Design),
               s.Design.NumSections, {s.MagLin, s.MagDb, s.HilbertPhase, s.Phase, s.GroupDelay},
               need);
  return UsableGroupDelayScale(GroupDelayScale(s.Response, s.GroupDelay, n), s.PlotTopGd);
}

void PrepareReferenceCurves(TDesignState& s) {
  DeriveCurves(s.RefResponse, s.Freq, NUM_GRID_POINTS, s.GdPhaseThresholdDb, CircuitOf(s.RefDesign),
               s.RefDesign.NumSections,
               {s.RefMagLin, s.RefMagDb, s.RefHilbertPhase, s.RefPhase, s.RefGroupDelay});
}

int FirstPointOnAxis(const double* freq, int n, double fStart) {
  int k = 0;
  while (k < n && freq[k] < fStart) ++k;
  // Gives n, one past the last point, when the whole grid lies below fStart.
  return k;
}
