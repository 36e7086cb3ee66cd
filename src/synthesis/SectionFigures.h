// What one section realises with an ideal op amp: its transfer function from
// the listed parts, and the natural frequency, Q and gain read from it.
#pragma once

#include "core/DesignState.h"

// N(s) / D(s), coefficients of s^0 .. s^3 with s in rad/s. Markers are read as
// the circuits mean them: 1e50 an open resistor or an omitted capacitor, 0 a
// wire; a follower (R4 = 0, R3 = 1e50) has gain 1. The notch takes its
// capacitor to ground as exactly 2 C1, as the circuit model does.
struct TSectionTransfer {
  double N[4] = {};
  double D[4] = {};
};
TSectionTransfer IdealSectionTransfer(int circuitType, const TComponentSet& parts);

struct TSectionFigures {
  bool FirstOrder = false;
  // Natural frequency (Hz) of the pole pair; the corner of a first-order
  // section; the notch frequency of a notch.
  double F0 = 0;
  double Q = 0;     // of the pole pair; 0 for a first-order section
  double Gain = 0;  // pass band; a band pass at its centre; magnitude
  // A notch only: the magnitude at the notch frequency over the pass-band
  // gain, 0 when the twin T is balanced.
  double NotchResidual = 0;
};
TSectionFigures IdealSectionFigures(int circuitType, const TComponentSet& parts);

// The section error of a realised set against the exact design: the largest
// relative change of the section's response at its natural frequency that
// the errors of F0, Q and gain cause one by one. A relative F0 error moves the
// response there by sqrt(1 + 4 Q^2) times as much (2 Q for a sharp section,
// whose pass band it shifts by a fraction of its bandwidth), a Q or gain error
// by as much as itself; a notch's residual is an error relative to the pass
// band already. Infinite when the realised set gives no figures.
double SectionFigureError(const TSectionFigures& realised, const TSectionFigures& exact);

// sqrt(1 + 4 Q^2) of the exact section; 1 for a first-order section, whose
// corner error weighs as it is.
double F0ErrorWeight(const TSectionFigures& exact);

// Whether figures can be read at all (finite and positive F0 and gain).
bool FiguresUsable(const TSectionFigures& f);
