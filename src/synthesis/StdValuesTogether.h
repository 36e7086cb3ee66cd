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

// The resistors of one section of circuitType as one set. Every resistor with
// a value (markers and wires stay as the rounding leaves them) takes one of
// the four series values around its exact value; of all combinations the one
// with the smallest SectionFigureError against the exact set wins, a tie going
// to the one fewer series steps away from independent rounding. Capacitors
// are kept. A section without usable figures (no real solution, a value that
// is not finite) is rounded independently.
TComponentSet ChooseStdValuesTogether(int circuitType, const TComponentSet& exact);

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
// rounding against the set chosen together, one text line each, no line ends.
std::vector<std::string> StdValueErrorsLines(const TDesignState& s);
