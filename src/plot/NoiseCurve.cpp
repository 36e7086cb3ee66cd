/*
 * Runs the noise analysis on the design and keeps its finite densities, scaled by 1e9, with an
 * axis top to fit them.
 */
#include "plot/NoiseCurve.h"

#include <cmath>

#include "analysis/DesignCurves.h"
#include "analysis/DesignNoise.h"
#include "plot/PlotGeometry.h"

void PrepareNoiseCurve(TDesignState& s) {
  s.NoiseDensity.assign(NUM_GRID_POINTS, NOT_PLOTTED);
  // Without a grid the curve stays NOT_PLOTTED throughout and PlotTopNoise is unchanged.
  if (s.Freq == nullptr) return;
  TDesignNoise noise;
  AnalyseDesignNoise(s, noise);
  const std::vector<double>& d = noise.Analysis.OutputDensity();
  for (int k = 0; k < NUM_GRID_POINTS && k < int(d.size()); ++k) {
    if (std::isfinite(d[k])) s.NoiseDensity[k] = 1e9 * d[k];
  }
  s.PlotTopNoise = NoiseAxisTop(
      s.NoiseDensity.data(), FirstPointOnAxis(s.Freq, NUM_GRID_POINTS, s.FStart), NUM_GRID_POINTS);
}
