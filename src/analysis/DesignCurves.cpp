/*
 * Turns a complex response into the magnitude, phase, Hilbert phase and delay curves, and gathers
 * the lowest and highest values of worst-case runs at each grid point. The current design and the
 * reference share one derivation, each with its own buffers. Spread.PendingRun links the pass to
 * the spread: AwaitRunCurves sets it, the next PrepareCurrentCurves consumes it, and AddAwaitedRun
 * derives only when it is still set. StartRunSpread must come before the first run.
 */
#include "analysis/DesignCurves.h"

#include <cmath>

#include "analysis/Magphasefunctions.h"
#include "prototype/Mathfunctions.h"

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
    // Works in place on the curve just written, so it belongs inside this branch: a second pass
    // over an old curve would shift it again.
    ReReferenceHilbertPhase(out.HilbertPhase, n, circuitType, numSections);
  }
  PhaseAndGroupDelayCurves(resp, need.Phase ? out.Phase : nullptr, out.GroupDelay, freq, n,
                           threshold);
}

void LowestAndHighest(const double* run, std::vector<double>& low, std::vector<double>& high) {
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    const double v = run[k];
    if (v == NOT_PLOTTED) continue;
    if (low[k] == NOT_PLOTTED) {
      // The first plotted value seeds both limits; after -3, -5 and -2 they stand at -5 and -2.
      low[k] = high[k] = v;
      continue;
    }
    if (v < low[k]) low[k] = v;  // NaN never wins
    if (v > high[k]) high[k] = v;
  }
}

// The run's curves, just derived into s, added to the spread; the nominal run's
// are kept as they are.
void AddRunCurves(TDesignState& s) {
  TRunSpread& r = s.Spread;
  // Run 0 must be the first one added: it sizes the limit vectors, which StartRunSpread left empty
  // and LowestAndHighest indexes without a check.
  if (r.PendingRun == 0) {
    const int n = NUM_GRID_POINTS;
    r.MagDb.assign(s.MagDb.get(), s.MagDb.get() + n);
    r.Phase.assign(s.Phase.get(), s.Phase.get() + n);
    r.HilbertPhase.assign(s.HilbertPhase.get(), s.HilbertPhase.get() + n);
    r.GroupDelay.assign(s.GroupDelay.get(), s.GroupDelay.get() + n);
    r.MagAbs.resize(n);
    for (int k = 0; k < n; ++k)
      r.MagAbs[k] = ComplexAbs(s.Response[k].real(), s.Response[k].imag());
    for (auto* v :
         {&r.MagDbMin, &r.MagDbMax, &r.PhaseMin, &r.PhaseMax, &r.GroupDelayMin, &r.GroupDelayMax}) {
      v->assign(n, NOT_PLOTTED);
    }
  }
  LowestAndHighest(s.MagDb, r.MagDbMin, r.MagDbMax);
  LowestAndHighest(s.Phase, r.PhaseMin, r.PhaseMax);
  LowestAndHighest(s.GroupDelay, r.GroupDelayMin, r.GroupDelayMax);
  ++r.Runs;
  // Cleared so that another derivation of the same run, such as a redraw, does not count it twice.
  r.PendingRun = -1;
}

}  // namespace

double UsableGroupDelayScale(double autoScale, double previous) {
  if (autoScale > 0.0 && std::isfinite(autoScale)) return autoScale;
  if (previous > 0.0 && std::isfinite(previous)) return previous;
  return 1.0;
}

double PrepareCurrentCurves(TDesignState& s) { return PrepareCurrentCurves(s, TCurveNeed{}); }

double PrepareCurrentCurves(TDesignState& s, const TCurveNeed& need) {
  s.NumPlotPoints = NUM_GRID_POINTS;
  const int n = NUM_GRID_POINTS;
  // The spread takes the magnitude in dB and the phase of every run (the
  // nominal run, the first, derives every curve).
  const bool spread = s.Spread.PendingRun >= 0;
  // The Hilbert phase is not forced below, yet run 0 copies it into the spread, so need must ask
  // for it on that run.
  TCurveNeed derive = need;
  if (spread) derive.MagDb = derive.Phase = true;
  DeriveCurves(s.Response, s.Freq, n, s.GdPhaseThresholdDb, CircuitOf(s.Design),
               s.Design.NumSections, {s.MagLin, s.MagDb, s.HilbertPhase, s.Phase, s.GroupDelay},
               derive);
  if (spread) AddRunCurves(s);
  return UsableGroupDelayScale(GroupDelayScale(s.Response, s.GroupDelay, n), s.PlotTopGd);
}

void StartRunSpread(TDesignState& s, bool worstCase) {
  s.Spread = TRunSpread{};
  s.Spread.Gathered = worstCase;
}

void AwaitRunCurves(TDesignState& s, int run) {
  if (s.Spread.Gathered) s.Spread.PendingRun = run;
}

void AddAwaitedRun(TDesignState& s) {
  if (s.Spread.PendingRun >= 0) PrepareCurrentCurves(s);
}

void PrepareReferenceCurves(TDesignState& s) {
  DeriveCurves(s.RefResponse, s.Freq, NUM_GRID_POINTS, s.GdPhaseThresholdDb, CircuitOf(s.RefDesign),
               s.RefDesign.NumSections,
               {s.RefMagLin, s.RefMagDb, s.RefHilbertPhase, s.RefPhase, s.RefGroupDelay});
}

int FirstPointOnAxis(const double* freq, int n, double fStart) {
  // Returns n when every point lies below fStart; for 10, 100, 200 and fStart 100 it returns 1.
  int k = 0;
  while (k < n && freq[k] < fStart) ++k;
  return k;
}
