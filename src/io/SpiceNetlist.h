// The designed cascade as a plain SPICE netlist, from the one circuit
// description that the circuit-true simulation solves: the same elements, the
// same nodes, the op amp as one single-pole subcircuit with the design's GBW,
// Ro and Cin, an AC sweep over the design's grid, and a control block that
// writes frequency, magnitude (dB) and phase (degrees) when run by ngspice -b.
#pragma once

#include <string>

#include "core/DesignState.h"

// dataFile is the name the control block writes its table to (the netlist's
// name with ".txt"). Lines end in CR LF like every text file the program
// writes; numbers carry 15 significant digits.
std::string SpiceNetlistText(const TDesignState& s, const std::string& dataFile);

// "filter.cir" -> "filter.txt": the data file named like the netlist, in the
// folder ngspice runs in.
std::string SpiceDataFileName(const std::string& netlistPath);
