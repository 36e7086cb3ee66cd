// The current design's curves as the plot and the exports want them, derived from Response.
#pragma once

#include "core/CircuitTraits.h"
#include "core/DesignState.h"

// Reference point and kind of the Hilbert phase for a circuit: low pass from
// the first point, high pass from the last, band pass and notch from the middle.
int HilbertRefIndex(CircuitType circuitType, int n);
THilbertKind HilbertKindOf(CircuitType circuitType);

// Refers the Hilbert phase of the circuit to its pass band: an odd number of
// inverting MFB stages loses its 180 degrees, a low pass starts at 0, a high
// pass ends at 0, and a notch does both, each half to its own outer point.
void ReReferenceHilbertPhase(double* hp, int n, CircuitType circuitType, int numSections);

// The automatic group-delay scale as the axis can use it. A response that lies
// wholly below the threshold has only NOT_PLOTTED delays, and the scale built
// from them is a tiny negative number (or 0 for a delay-free response): the
// last usable scale is kept then, or 1 s when there is none.
double UsableGroupDelayScale(double autoScale, double previous);

// NumPlotPoints = 1024; MagLin, MagDb, HilbertPhase (re-referenced), Phase and
// GroupDelay from Response and Freq with GdPhaseThresholdDb. Returns the
// automatic group-delay scale (made usable against the current PlotTopGd).
// A run awaited by the worst-case spread adds its curves to it here.
double PrepareCurrentCurves(TDesignState& s);

// Which curves a worst-case overlay run derives; the others keep what the
// last full derivation left. The group delay is always derived: the
// automatic scale and its fallback come from it on every run.
struct TCurveNeed {
  bool MagLin = true, MagDb = true, HilbertPhase = true, Phase = true;
};
double PrepareCurrentCurves(TDesignState& s, const TCurveNeed& need);

// The worst-case spread of a pass (Spread). The pass starts it, empty unless
// worstCase, and awaits each run's curves as the run ends: the plot derives them
// for the run (PrepareCurrentCurves), the magnitude in dB and the phase then
// whether shown or not, so the spread costs the plot no second derivation;
// AddAwaitedRun derives a run that nothing derived. The first run is the nominal.
void StartRunSpread(TDesignState& s, bool worstCase);
void AwaitRunCurves(TDesignState& s, int run);
void AddAwaitedRun(TDesignState& s);

// RefMagLin, RefMagDb, RefHilbertPhase, RefPhase and RefGroupDelay (1024
// points) from RefResponse, as ReSimulateRefDesign left it on the current
// grid, with the reference's circuit and the current GdPhaseThresholdDb: the
// reference follows the sweep and the op-amp settings and stays at its own
// frequencies on the axis. RefPulse keeps the copy made by "Set Ref".
void PrepareReferenceCurves(TDesignState& s);

// The first grid point that lies on the frequency axis (at or above fStart):
// the pass puts its first point a decade below the second, off the axis.
int FirstPointOnAxis(const double* freq, int n, double fStart);
