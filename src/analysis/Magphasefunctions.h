// Curves derived from a complex response: magnitude, phase, group delay, the
// automatic group-delay scale and the Hilbert phase (the phase left after the
// pure-delay part is removed). Each works on explicit buffers so the same code
// serves the current and the reference design.
//
// Phase-like curves carry NOT_PLOTTED (DesignState.h) where the magnitude in dB
// lies below threshold (a negative dB value, GdPhaseThresholdDb).
#pragma once

#include "core/CircuitTraits.h"
#include "core/DesignState.h"

// mode MAG_LINEAR: out = 9 |resp| - 9 (0 maps to -9, 1 to 0 on the 1 dB grid);
// MAG_DB: out = dB(resp).
enum class TMagScale { MAG_DB, MAG_LINEAR };
using enum TMagScale;
void MagnitudeCurve(const Complex* resp, double* out, int n, TMagScale mode);

// Principal phase in degrees, not unwrapped.
void PhaseCurve(const Complex* resp, double* out, int n, double threshold);

// Group delay in seconds from the phase step between neighbours; a step
// that is positive but below pi/4, or more negative than -pi, is invalid.
// out[0] = out[1].
void GroupDelayCurve(const Complex* resp, double* out, const double* freq, int n, double threshold);

// PhaseCurve into phase (unless null) and GroupDelayCurve into gd in one
// sweep, the phase angle and the threshold taken once per point; the same
// values as the two apart.
void PhaseAndGroupDelayCurves(const Complex* resp, double* phase, double* gd, const double* freq,
                              int n, double threshold);

// Group delay at the top of the plot: 5 x the smallest delay within 3 dB of
// the peak, or 1.25 x the largest within 20 dB when that is larger, rounded to
// two significant digits. The points are searched from the second on; the
// first takes part only when no other point lies within 3 dB (or 20 dB) of
// the peak. 0 when no point has a delay to use.
double GroupDelayScale(const Complex* resp, const double* gd, int n);

// Smallest group delay in a window around index (well inside the pass band
// near it). index is in-out: it returns the point found (0 when none); the
// result is at least 1e-12.
double MinGroupDelayNear(const Complex* resp, const double* freq, int n, int& index);

// kind (CircuitTraits.h): refIndex is 0, n - 1, n / 2 and n / 2 for them.
void HilbertPhaseCurve(const Complex* resp, double* out, const double* freq, int n,
                       double threshold, int refIndex, THilbertKind kind);
