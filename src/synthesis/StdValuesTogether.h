// Standard values chosen together: a section's resistors, and its second
// capacitor, picked as one set from the series, so that the whole filter keeps
// its pass band, instead of each resistor rounded on its own.
#pragma once

#include <string>
#include <vector>

#include "core/DesignState.h"
#include "synthesis/SectionFigures.h"

// Each resistor rounded on its own to the resistor series (the capacitors are
// kept as they are).
TComponentSet RoundResistorsIndependently(const TComponentSet& exact);

// The parts of the first n sections of circuitType as sets, written into the
// resistors and capacitors of parts (everything past n is left as it is).
// Each resistor with a value (markers and wires stay as the rounding leaves
// them) takes one of the four series values around its exact value. C2, where
// the section has one of its own, may take the series values two below and two
// above it with its resistors redesigned for it (RedesignWithCapacitors) and
// the two values around each; C1 likewise with JointStdValuesC1. Of the sets
// whose SectionFigureError is no larger than the largest of independent
// rounding over the design, each section keeps its best 32 by that error; a
// descent section by section, from independent rounding and from the sets of
// the smallest error, brings the pass band (PassBandOmegas) as close to the
// exact design as it can, and the closer end is taken: never farther than
// independent rounding. A section without usable figures (no real solution, a
// value that is not finite) is rounded independently.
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
