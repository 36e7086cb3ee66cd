// Standard values chosen together: a section's resistors picked as one set
// from the series, so that the section keeps its F0, Q and gain, instead of
// each resistor rounded on its own.
#pragma once

#include <string>
#include <vector>

#include "core/DesignState.h"
#include "synthesis/SectionFigures.h"

// Each resistor rounded on its own to the resistor series (the capacitors are
// kept as they are).
TComponentSet RoundResistorsIndependently(const TComponentSet& exact);

// The resistors of the first n sections of circuitType as sets, written into
// the resistors of parts (its capacitors and everything past n are left as
// they are). Each resistor with a value (markers and wires stay as the
// rounding leaves them) takes one of the four series values around its exact
// value. A section takes, of the combinations whose SectionFigureError is no
// larger than that of independent rounding, the one with the smallest error
// (a tie going to the one fewer series steps away from independent rounding)
// that keeps the whole filter's pass band (PassBandOmegas) no farther from
// the exact design than independent rounding keeps it; sections are taken in
// order, twice. A section without usable figures (no real solution, a value
// that is not finite) is rounded independently.
void ChooseStdValuesTogether(int circuitType, double F0, int n, const TPartsArrays& exact,
                             TPartsArrays& parts);

// The grid the pass band is judged on: angular frequencies 2 pi F0
// 10^(-2 + k / 200), k = 0 .. 800, where the exact cascade (ideal op amps)
// lies within 3 dB of its largest value there.
std::vector<double> PassBandOmegas(int circuitType, double F0, int n, const TPartsArrays& exact);

// The largest magnitude difference in dB of the cascade of parts from that of
// exact over omegas (ideal op amps); 0 without frequencies.
double PassBandDeviationDb(int circuitType, int n, const TPartsArrays& parts,
                           const TPartsArrays& exact, const std::vector<double>& omegas);

// One row of the "Standard Value Errors" table: signed relative errors (the
// realised value over the exact one, less 1) of one section.
struct TStdValueErrors {
  bool Usable = false;  // the exact set gives figures
  bool FirstOrder = false;
  double F0 = 0, Q = 0, Gain = 0;  // a notch's Gain is its residual at the notch
  double Worst = 0;                // SectionFigureError
};
TStdValueErrors StdValueErrors(int circuitType, const TComponentSet& realised,
                               const TComponentSet& exact);

// The table for every section of the last pass (from ExactParts), independent
// rounding against the sets chosen together, one text line each, no line ends.
std::vector<std::string> StdValueErrorsLines(const TDesignState& s);
