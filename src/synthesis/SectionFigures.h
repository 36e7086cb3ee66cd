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
// of the relative errors of F0, Q (not for a first-order section) and gain,
// and of the change of a notch's residual, which is relative to the pass band
// already. Infinite when the realised set gives no figures.
double SectionFigureError(const TSectionFigures& realised, const TSectionFigures& exact);

// |N(j omega)|^2 and |D(j omega)|^2: N(j w) = (N0 - N2 w^2) + j w (N1 - N3 w^2),
// and the same for D.
inline void SquaredParts(const TSectionTransfer& t, double omega, double& num, double& den) {
  const double w2 = omega * omega;
  const double nr = t.N[0] - t.N[2] * w2, ni = omega * (t.N[1] - t.N[3] * w2);
  const double dr = t.D[0] - t.D[2] * w2, di = omega * (t.D[1] - t.D[3] * w2);
  num = nr * nr + ni * ni;
  den = dr * dr + di * di;
}

// |N(j omega) / D(j omega)|^2.
inline double SquaredMagnitude(const TSectionTransfer& t, double omega) {
  double num, den;
  SquaredParts(t, omega, num, den);
  return num / den;
}

// Whether figures can be read at all (finite and positive F0 and gain).
bool FiguresUsable(const TSectionFigures& f);
