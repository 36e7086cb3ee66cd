#include "plot/PlotCurves.h"

#include <cmath>

#include "analysis/Magphasefunctions.h"

double UsableGroupDelayScale(double autoScale, double previous) {
  if (autoScale > 0.0 && std::isfinite(autoScale)) return autoScale;
  if (previous > 0.0 && std::isfinite(previous)) return previous;
  return 1.0;
}

double PrepareCurrentCurves(TDesignState& s) {
  s.NumPlotPoints = NUM_GRID_POINTS;
  const int n = NUM_GRID_POINTS;
  const double threshold = s.GdPhaseThresholdDb;
  const int circuit = s.Design.CircuitType;
  MagnitudeCurve(s.Response, s.MagLin, n, MAG_LINEAR);
  MagnitudeCurve(s.Response, s.MagDb, n, MAG_DB);
  HilbertPhaseCurve(s.Response, s.HilbertPhase, s.Freq, n, threshold, HilbertRefIndex(circuit, n),
                    HilbertKindOf(circuit));
  ReReferenceHilbertPhase(s.HilbertPhase, n, circuit, s.Design.NumSections);
  PhaseCurve(s.Response, s.Phase, n, threshold);
  GroupDelayCurve(s.Response, s.GroupDelay, s.Freq, n, threshold);
  return UsableGroupDelayScale(GroupDelayScale(s.Response, s.GroupDelay, n), s.PlotTopGd);
}
