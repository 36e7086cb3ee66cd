// The lowest order that meets a mask. For the design's circuit and family
// (with its ripple or Gamma, its gain and capacitors), the fewest poles up to
// the circuit's limit whose design with exact parts and an ideal op amp
// meets the mask, with the F0 (band pass and notch: the bandwidth, the centre
// being the mask's) that puts the pass-band edge exactly at Ap, the surplus
// going to the stop band.
//
// The ideal op amp here has unbounded gain: the figures are those of the
// design's own sections with their exact values and nothing of the op amp.
// The "Ideal Op Amp" of the models is a 100 MHz amplifier, whose finite gain
// a high-Q band pass at tens of kHz already feels by a dB; what the op amp of
// the model in use costs, the mask check of the simulated design says
// (analysis/MaskCheck).
//
// The prototype gives the starting point: where it loses Ap (the closed form
// of the Chebyshev ripple band brackets it, the other families are
// monotone), or the notch's closed form. The free frequency is then solved on
// the response of the sections as built, so that the design meets the edge
// and not only its prototype.
#pragma once

#include <string>

#include "analysis/Circuitanalysis.h"
#include "core/DesignState.h"
#include "core/FilterMask.h"

// The program's ideal op amp, as the "Ideal Op Amp" box sets it.
constexpr double IDEAL_OP_AMP_GBW = 1e8;  // Hz, with Ro = 0

// The pass-band gain of a design in dB, which a mask is relative to: its
// parts (s.Parts) with an amplifier of unbounded gain, at the pass band's
// reference (DC for a low pass and a notch, infinity for a high pass, F0 for
// a band pass), raised by the ripple for an even-order Chebyshev, whose
// peaks stand that much above its DC gain.
double PassBandGainDb(const TDesignState& s);

// The response of the sections of s.Parts at one frequency with op amps of
// unbounded gain and no output resistance.
Complex IdealResponseAt(const TDesignState& s, double freqHz);

// Section i of s.Parts as a transfer function with such an op amp.
TSectionCoefficients IdealSectionPoly(const TDesignState& s, int i);

struct TOrderFit {
  bool Met = false;
  // The lowest order that meets; when none does, the order that came
  // closest (0: no order could be designed at all).
  int Poles = 0;
  double F0Hz = 0;
  double BandWidthHz = 0;    // band pass and notch; else the design's
  double PrototypeEdge = 0;  // rad/s where the prototype loses Ap; 0 for a notch
  double PassMarginDb = 0;   // Ap less the loss at the worse pass edge: 0 when met exactly
  double StopMarginDb = 0;   // the attenuation at the worse stop edge less As
  double MarginDb = 0;       // the worse of the two; met: at least 0
  // Why no order could be tried, or why the order of Poles could not be
  // designed; empty otherwise.
  std::string Reason;
};

// The mask must be of the circuit's kind and free of faults (Reason says
// otherwise). The families whose prototype ignores the ripple read the
// design's as it is; a Chebyshev order whose ripple limit lies below the
// design's ripple is skipped, as its box would not take that ripple.
TOrderFit FitLowestOrder(const FILT_STRUCT& design, const TFilterMask& mask);

// One order tried in the same way: the F0 (bandwidth) that puts the pass
// edge at Ap and the margins there, or the Reason it cannot be designed.
TOrderFit FitOrder(const FILT_STRUCT& design, const TFilterMask& mask, int poles);

// The design at poles with F0 and bandwidth, exact parts and the "Ideal Op
// Amp": its prototype and parts in s, whose buffers it does not need.
void BuildFitDesign(const FILT_STRUCT& design, int poles, double f0Hz, double bandWidthHz,
                    TDesignState& s);

// The prototype's gain in dB at w rad/s, 0 dB at DC.
double PrototypeDb(const TDesignState& s, double w);
