// The output noise density as the plot and the read-out want it.
#pragma once

#include "core/DesignState.h"

// NoiseDensity (nV/sqrt(Hz), NUM_GRID_POINTS points, NOT_PLOTTED where the
// circuit has no solution) of the nominal parts, and PlotTopNoise from the
// points on the frequency axis.
void PrepareNoiseCurve(TDesignState& s);
