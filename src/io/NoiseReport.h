// The text of the "Noise" window: the model the noise is computed on, the
// integrated output noise over the sweep and over the band, the signal-to-noise
// ratio of a 1 V rms output signal, and the largest contributors.
#pragma once

#include <string>
#include <vector>

#include "analysis/DesignNoise.h"
#include "core/DesignState.h"

constexpr int NOISE_REPORT_CONTRIBUTORS = 10;

struct TNoiseContributor {
  int Source = 0;      // index into the analysis's sources
  double Power = 0.0;  // V^2, its output noise integrated over the sweep
  double Share = 0.0;  // of the sum over all sources, 0 .. 1
};

// Every source with its integrated power over the sweep, largest first (equal
// powers keep the sources' order).
std::vector<TNoiseContributor> NoiseContributors(const TDesignState& s, const TDesignNoise& noise);

// The window's lines.
std::vector<std::string> NoiseReportLines(const TDesignState& s, const TDesignNoise& noise);
