// The noise of the current design as CSV, for scripts and the batch mode.
#pragma once

#include <string>

#include "analysis/NoiseAnalysis.h"
#include "core/DesignState.h"

// Header "index,freq_hz,out_nv_rthz,in_nv_rthz" and one column per source (its
// name), then a row per grid point in nV/sqrt(Hz) (an empty field where there
// is no finite value: no solution, or H = 0 for the input-referred), then the integrated output
// noise over the sweep and over the band as '#' lines, V rms. Lines end in CR LF.
std::string NoiseCsvText(const TDesignState& s);
// The same from an analysis already run and its totals.
std::string NoiseCsvText(const TNoiseAnalysis& a, double sweepRms, double bandRms, double fLow,
                         double fHigh);
