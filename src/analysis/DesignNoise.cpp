/*
 * Builds the nominal parts into one cascade circuit, runs the noise analysis over the grid, and
 * integrates the resulting output density over the sweep and over the noise band.
 */
#include "analysis/DesignNoise.h"

#include "synthesis/SectionNetwork.h"

void AnalyseDesignNoise(const TDesignState& s, TDesignNoise& out) {
  const int n = s.Design.NumSections;
  // A record read from a file may carry any section count.
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts,
                      n < 0 ? 0 : (n > MAX_SECTIONS ? MAX_SECTIONS : n), out.Circuit);
  out.Analysis.Run(out.Circuit, OpAmpModelOf(s), NoiseParamsOf(s), s.Freq, NUM_GRID_POINTS);
  // Sets the band limits that the second integral below reads.
  NoiseBand(s, out.BandLow, out.BandHigh);
  const double* d = out.Analysis.OutputDensity().data();
  out.SweepRms = IntegratedNoise(s.Freq, d, NUM_GRID_POINTS, s.FStart, s.FStop);
  out.BandRms = IntegratedNoise(s.Freq, d, NUM_GRID_POINTS, out.BandLow, out.BandHigh);
}
