// Where the plot's model is not the circuit. The specified section models take
// the op amp as a real gain GBW / f without its phase, so a fast section or a
// narrow band is drawn far from what its parts do; the circuit-true model (the
// whole cascade by nodal analysis, single-pole op amps) is the circuit. With a
// finite op amp on the specified model the two are compared over the pass
// band, and a notch's depths with each other.
#pragma once

#include <string>

#include "core/DesignState.h"

// More than this apart anywhere in the pass band, or in a notch's depth, and
// the plot is not the circuit.
constexpr double MODEL_PASS_BAND_LIMIT_DB = 1.0;
constexpr double MODEL_NOTCH_DEPTH_LIMIT_DB = 6.0;

struct TModelDifference {
  bool Differs = false;
  double Db = 0.0;          // the difference the line names: the larger of the two checks
  double FreqHz = 0.0;      // where
  bool NotchDepth = false;  // Db is the difference of a notch's depths
  double PassBandDb = 0.0, PassBandHz = 0.0;  // the largest pass-band difference, where
  double DepthDb = 0.0, DepthHz = 0.0;        // a notch's depths apart, at the plotted notch
};

// The two responses on the points [from, to) of freq, in the dB the plot
// draws (zero is -1000 dB). The pass band: a low pass up to F0, a high pass
// from F0; a band pass within its bandwidth and a notch outside its rejection
// band, both edges about the geometric centre (fl fh = F0^2, fh - fl =
// bandwidth). A notch's depth is the deepest point of each over all the
// points. A point where either response has no value takes no part.
TModelDifference CompareModels(CircuitType circuit, double f0Hz, double bandWidthHz,
                               const double* freq, const Complex* plotted,
                               const Complex* circuitTrue, int from, int to);

// Whether the pass checks it: the specified model, and a finite op amp.
bool ModelCheckApplies(const TDesignState& s);

// The nominal parts on both models over the pass's grid as the axis shows it
// (points 1 .. NUM_GRID_POINTS - 1); Response and the curves stay as they are.
// Nothing differs where the check does not apply or a buffer is missing.
TModelDifference FindModelDifference(TDesignState& s);

// "The circuit differs from this plot by 24 dB at 9.8 kHz: Parts > Single-Pole
// Op Amp Model shows it." The dB whole from 10 dB, to one decimal below; the
// frequency to two figures; the locale's separator.
std::string ModelDifferenceText(const TModelDifference& d);

// The line under the listing and on standard error: empty when the models
// agree or the check does not apply.
std::string ModelWarningLine(TDesignState& s);
