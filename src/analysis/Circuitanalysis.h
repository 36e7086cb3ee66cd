// Section circuit models and the simulation of the cascade, nominal and
// worst case.
//
// Each model multiplies Response[k] by one section's transfer function N(s)/D(s)
// at Freq[k], computed from the component values in Work and an op amp of real
// gain A(f) behind an output resistance Ro (Design.OpAmpGBW, Design.OpAmpRo).
#pragma once

#include <functional>

#include "core/CircuitTraits.h"
#include "core/DesignState.h"

constexpr double TWO_PI = 6.283185307179586;  // omega = TWO_PI * f

// An op-amp output resistance below this is a wire (Ro = 0) in every model and
// in the netlist: so little is no resistance against any part of a filter, and
// the 1 / Ro of a tiny one overflows (a subnormal Ro gave NaN curves).
constexpr double RO_FLOOR = 1e-6;  // ohm

// The design's output resistance (Design.OpAmpRo) as the models take it.
double ModelRo(const FILT_STRUCT& design);

// Op-amp open-loop gain at f Hz: GBW/f above 100 Hz, flat GBW/100 below, capped
// at 1e5 (so the ideal 100 MHz setting is a 100 dB amplifier).
double OpAmpGain(double gbw, double freqHz);

// The seven models, one point each: Response[k] = Response[k] * N(s) / D(s).
// The VCVS models first give a unity-gain stage (R4 < 1e-4) the finite R3
// (Ro + 1) * 1e4, and the VCVS low pass zeroes an omitted C2 (> 1e47); these
// adjustments are written into Work only.
void VcvsLpfResponse(TDesignState& s, int k);
void MfbLpfResponse(TDesignState& s, int k);
void VcvsHpfResponse(TDesignState& s, int k);
void MfbHpfResponse(TDesignState& s, int k);
void VcvsBpfResponse(TDesignState& s, int k);
void MfbBpfResponse(TDesignState& s, int k);
void NotchResponse(TDesignState& s, int k);

// Numerator and denominator of one section, N(s) = N3 s^3 + ... + N0.
struct TSectionCoefficients {
  double N0 = 0, N1 = 0, N2 = 0, N3 = 0;
  double D0 = 0, D1 = 0, D2 = 0, D3 = 0;
};

// A circuit's section model: the adjustments it makes to Work first (may be
// null), its transfer function with an op amp of gain A behind Ro, and whether
// it has s^3 terms.
struct TSectionModel {
  void (*AdjustWork)(TComponentSet& work, double ro);
  TSectionCoefficients (*Poly)(const TComponentSet& work, double A, double ro);
  bool Cubic;
};

// The section model of a circuit, from a table in CircuitType order; null for
// a type that no circuit has (a record read from a file may carry any number).
const TSectionModel* FindSectionModel(CircuitType circuitType);

// The section models of that table: the transfer function of each
// circuit with Work's parts and an op amp of gain A behind Ro. A unity-gain
// VCVS stage (R4 a wire) gets a finite R3 first, and the VCVS low pass zeroes
// an omitted C2 as well.
void AdjustUnityGainStage(TComponentSet& w, double Ro);
void AdjustVcvsLpf(TComponentSet& w, double Ro);
TSectionCoefficients VcvsLpfPoly(const TComponentSet& w, double A, double Ro);
TSectionCoefficients MfbLpfPoly(const TComponentSet& w, double A, double Ro);
TSectionCoefficients VcvsHpfPoly(const TComponentSet& w, double A, double Ro);
TSectionCoefficients MfbHpfPoly(const TComponentSet& w, double A, double Ro);
TSectionCoefficients VcvsBpfPoly(const TComponentSet& w, double A, double Ro);
TSectionCoefficients MfbBpfPoly(const TComponentSet& w, double A, double Ro);
TSectionCoefficients NotchPoly(const TComponentSet& w, double A, double Ro);

// Applies the model of circuitType to points 0..numPoints-1 with the section in
// Work. A circuit type that no circuit has applies nothing.
void ApplySectionModel(TDesignState& s, CircuitType circuitType, int numPoints);

// The section's transfer function alone at f Hz (Work, A and Ro as in the
// models), without touching Response. For read-outs and tests.
Complex SectionTransfer(TDesignState& s, CircuitType circuitType, double freqHz);

// Multiplies R1..R4 by 1 + (100 - n) * 0.01 * resTolerance and C1, C2 by the same
// with capTolerance, n a new NextRandom() % 201 per component in that order.
// Markers keep their meaning (0 stays 0, +-1e50 stays beyond +-1e47).
void RandomizeWork(TComponentSet& work, double resTolerance, double capTolerance);
// The same with the tolerances of the component selection.
void RandomizeWork(TDesignState& s);

// Called after each run with its number (0 is the nominal run); the window
// redraws there. May be empty.
using RunCallback = std::function<void(int run)>;

// The engine part of SimulateCircuit: numRuns runs over Freq[0..numPoints-1].
// Every run resets all 4096 entries of Response to 1 and applies every section
// of Parts in turn; runs after the first randomize each section's Work first.
// After a worst-case simulation Response holds the last run. Allocates nothing.
// The caller decides the run count (1 for exact and standard parts, for the C1,
// C2 and section steppers and for the compute-only sender).
// stopRequested, asked after each run's callback, ends the runs early: the
// state is then that of a simulation of fewer runs.
void SimulateCircuitRuns(TDesignState& s, int numRuns, int numPoints,
                         const RunCallback& afterRun = {},
                         const std::function<bool()>& stopRequested = {});

// The nominal parts' response (Parts, Design's circuit and sections) on
// Freq[0..n-1] into response, CURVE_BUFFER_SIZE entries, 1 + 0j beyond n: the
// specified model, or with circuitTrue the circuit-true one, whatever the
// state's choice. Response, Freq and the runs' spread are not touched.
void SimulateNominal(TDesignState& s, bool circuitTrue, int n, Complex* response);

// The reference design's response (RefParts, RefDesign's circuit and section
// count) on the current grid Freq[0..n-1] into RefResponse, 1 + 0j beyond; the
// current op-amp settings apply. Freq and Response are not touched.
void ReSimulateRefDesign(TDesignState& s, int n);
