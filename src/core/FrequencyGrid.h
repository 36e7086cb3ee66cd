// The sweep bounds and the frequency grid that every calculation pass lays
// over the selected sweep.
#pragma once

#include "core/DesignState.h"

// FStart and FStop of a sweep, computed in long double and stored as doubles.
// A sweep type outside 0..5 is read as the default one-decade sweep.
void SweepBounds(int sweepType, double f0, double& fStart, double& fStop);

// Fills Freq[0..n-1] for the sweep FStart..FStop. The step divisor is always
// 1024, so the last of 1024 points lies one step short of FStop. With
// moveFirstPoint the first point becomes a tenth of the second (a decade below
// it on a log sweep), as the calculation pass wants; the reference
// re-simulation keeps it at FStart.
void FillFrequencyGrid(double* freq, int n, int sweepType, double fStart, double fStop,
                       bool moveFirstPoint);

// The pass's grid: FStart and FStop from SweepType and Design.F0, then the
// 1024 points of Freq with the first point moved to a tenth of the second.
void BuildFrequencyGrid(TDesignState& s);
