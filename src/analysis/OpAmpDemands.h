// What each op amp of a design must do, found on the circuit-true model (the
// circuit of SectionNetwork.h by nodal analysis): per section its figures,
// the GBW its op amp needs for the section to stay near its ideal response,
// the highest gain from the filter input to that op amp's output, the peak
// voltage and slew rate a given input level asks of it, whether it clips on
// the supply, and the parts that make the stage impractical.
#pragma once

#include <string>
#include <vector>

#include "analysis/NodalAnalysis.h"
#include "core/DesignState.h"
#include "synthesis/SectionFigures.h"
#include "synthesis/SectionNetwork.h"

// The input level and supply of the component window.
struct TDemandOptions {
  double InputPeakV = 1.0;  // the filter input's sine, V peak
  double SupplyV = 15.0;    // the op amps' supply, +/- V
};

// The op amps' output swings to this much from either rail.
constexpr double OUTPUT_HEADROOM_V = 1.5;
// The GBW needed keeps the section this near its ideal response.
constexpr double GBW_LIMIT_DB = 0.1, GBW_LIMIT_DEG = 1.0;
// ... where the ideal section lies within this of its own peak over the
// sweep: far down its skirts a fraction of a dB is no part of the filter.
constexpr double GBW_RANGE_DB = 20.0;
// Parts that make a stage impractical: a resistor that loads the op amp or
// is lost in its input currents and the board's leakage, a capacitor of the
// order of the op amp's own input capacitance.
constexpr double PRACTICAL_MIN_OHM = 100.0, PRACTICAL_MAX_OHM = 10e6;
constexpr double PRACTICAL_MIN_C_OVER_CIN = 10.0;

enum class TImpracticality { LoadsTheOpAmp, TooLarge, NearCin };

struct TImpracticalPart {
  std::string Part;  // the listing's name: "R1", "C1b"
  double Value = 0.0;
  TImpracticality Why = TImpracticality::LoadsTheOpAmp;
};

struct TSectionDemand {
  int Section = 0;
  TSectionFigures Figures;  // of the listed parts with an ideal op amp
  // The lowest GBW (Hz) at which the section alone, on a single-pole op amp of
  // the design's A0 (without Ro and Cin: the speed alone), stays within
  // GBW_LIMIT_DB and GBW_LIMIT_DEG of itself on an ideal op amp over the
  // sweep; infinite where not even a flat A0 does.
  double NeededGbwHz = 0.0;
  bool NeedsMoreGbw = false;  // than the op amp in use has
  // |V(output of this op amp) / V(in)| at its highest over the sweep, and where.
  double PeakGain = 0.0, PeakGainHz = 0.0;
  double PeakOutputV = 0.0;              // at the input level
  double SlewVPerS = 0.0, SlewHz = 0.0;  // max over f of 2 pi f times the peak at f
  bool Clips = false;                    // the peak is beyond the swing
  std::vector<TImpracticalPart> Impractical;
};

struct TOpAmpDemands {
  bool Valid = false;       // the circuit has a solution at every point
  double GbwInUseHz = 0.0;  // infinite for the ideal op amp
  double InputPeakV = 0.0, SupplyV = 0.0, SwingV = 0.0;
  std::vector<TSectionDemand> Sections;
};

// The demands of the nominal parts on the pass's grid as the axis shows it
// (points 1 .. NUM_GRID_POINTS - 1), with the design's op amp (OpAmpModelOf).
TOpAmpDemands FindOpAmpDemands(const TDesignState& s, const TDemandOptions& o = {});

// V(output of op amp j) / V(in) at freq[k] as gains[k * NumOpAmps + j], op
// amps in the circuit's order; false, gains NaN, where the circuit has none.
bool OpAmpOutputGains(const TCircuit& c, const TOpAmpModel& m, const double* freq, int n,
                      std::vector<Complex>& gains);

// The one section of circuitType with parts, driven from an ideal source, on
// op amp m against the same on the ideal op amp over freq[0 .. n-1]: the larger
// of its dB and degree deviations over their limits (1 is at the limit).
double SectionGbwDeviation(int circuitType, const TComponentSet& parts, const TOpAmpModel& m,
                           const double* freq, int n);
// The lowest GBW that keeps SectionGbwDeviation at 1 or below, to 1e-3 by
// bisection on its logarithm; opAmp gives A0, Ro and Cin.
double NeededGbw(int circuitType, const TComponentSet& parts, const TOpAmpModel& opAmp,
                 const double* freq, int n);

// One red line under the listing for each stage that needs more GBW than the
// op amp has or clips, and for each impractical part.
std::vector<std::string> OpAmpDemandLines(const TOpAmpDemands& d);
