// The noise of the current design: its nominal parts as one cascade on the
// circuit-true network, over the pass's grid, with both integrated totals.
// Shared by the plot, the noise window and the CSV writer.
#pragma once

#include "analysis/NoiseAnalysis.h"
#include "core/DesignState.h"

struct TDesignNoise {
  TNoiseAnalysis Analysis;
  TCircuit Circuit;
  double SweepRms = 0.0;  // V rms, FStart .. FStop
  double BandRms = 0.0;   // V rms over [BandLow, BandHigh] (NoiseBand)
  double BandLow = 0.0, BandHigh = 0.0;
};

// Runs the analysis on s.Freq (NUM_GRID_POINTS points) with NoiseParamsOf(s).
void AnalyseDesignNoise(const TDesignState& s, TDesignNoise& out);
