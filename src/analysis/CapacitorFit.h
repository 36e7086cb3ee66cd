// Capacitors that put every resistor of a section inside a range: with the
// capacitors at their defaults a design gets resistors of megohms, whose
// thermal noise and the op amps' current noise through them dominate the
// output. For every section the capacitors of the chosen series (C1, and C2
// where the section has one of its own) are tried; of those that put every
// listed resistor inside the range the pair of the lowest output noise is
// kept, and where none does, the pair nearest to the range.
#pragma once

#include <string>
#include <vector>

#include "core/DesignState.h"

struct TResistorRange {
  double MinOhm = 1e3;
  double MaxOhm = 100e3;
};

struct TSectionFit {
  int Section = 0;
  bool Fits = false;          // every resistor inside the range
  double C1 = 0.0, C2 = 0.0;  // the entries chosen (C2 as it was where it takes no part)
  bool C2TakesPart = false;
  int FittingPairs = 0;  // the candidates that put every resistor inside
  // Where none fits: the resistor farthest outside, its value, and the factor
  // it lies beyond the range's end (1 when it fits).
  std::string Part;
  double PartOhm = 0.0;
  double OutsideBy = 1.0;
};

struct TCapacitorFit {
  std::vector<TSectionFit> Sections;
  double NoiseBeforeVrms = 0.0, NoiseAfterVrms = 0.0;  // over the sweep
};

// The values of the capacitor series that the settings choose, 1 pF .. 10 uF,
// each as the rounding gives it.
std::vector<double> CapacitorSeriesValues();

// Whether section i's C2 entry takes part: the second-order low passes and
// the MFB band pass. The other sections take their C2 from C1 or have none.
bool FitsC2(const TDesignState& s, int section);

// The output noise the choice weighs: the nominal parts as one circuit over
// the pass's grid, integrated over the sweep (the noise window's sweep total).
double DesignOutputNoise(const TDesignState& s);

// Whether every listed resistor of section i lies within the range; the
// farthest outside and its factor into part / outsideBy.
bool ResistorsInside(const TDesignState& s, int section, const TResistorRange& range,
                     std::string* part = nullptr, double* ohm = nullptr,
                     double* outsideBy = nullptr);

// Chooses C1Value and C2Value of every section, section by section and again
// until none moves (each pair the best with the others as they are), and
// leaves the design calculated with them (CalculateDesign's values; the grid
// stays). A pair whose C1 the section preparation would lower (a low pass's
// C1 at or above its limit for that C2) is no candidate.
TCapacitorFit FitCapacitorsToResistorRange(TDesignState& s, const TResistorRange& range);

// "Section 2: no capacitors of the series put every resistor inside 1.00 kΩ
// to 100 kΩ; nearest: R3 312 kΩ." for each section that none fits.
std::vector<std::string> CapacitorFitLines(const TCapacitorFit& fit, const TResistorRange& range);
