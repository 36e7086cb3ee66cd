// The designed cascade as a plain SPICE netlist, from the one circuit
// description that the circuit-true simulation solves: the same elements, the
// same nodes, the op amp as one single-pole subcircuit with the design's GBW,
// Ro and Cin, an AC sweep over the design's grid, and a control block that
// writes frequency, magnitude (dB) and phase (degrees) when run by ngspice -b.
#pragma once

#include <string>

#include "analysis/NoiseAnalysis.h"
#include "core/DesignState.h"
#include "synthesis/SectionNetwork.h"

// What a netlist carries beside the circuit and its AC sweep.
struct TSpiceOptions {
  // The op amps' noise (en, in, their 1/f corners) as plain elements inside the
  // op-amp subcircuit, the op amp's own resistors noiseless, the temperature,
  // and a noise analysis of v(out) over the same sweep whose densities go to
  // SpiceNoiseDataFileName(dataFile). Off: the netlist has no trace of noise.
  bool NoiseSources = false;
  TNoiseParams Noise;
};

// dataFile is the name the control block writes its table to (the netlist's
// name with ".txt"). Lines end in CR LF like every text file the program
// writes; numbers carry 15 significant digits.
std::string SpiceNetlistText(const TDesignState& s, const std::string& dataFile,
                             const TSpiceOptions& options = {});

// "filter.cir" -> "filter.txt": the data file named like the netlist, in the
// folder ngspice runs in.
std::string SpiceDataFileName(const std::string& netlistPath);

// "filter.txt" -> "filter_noise.txt": where the noise analysis writes frequency,
// output and input-referred density (V/sqrt(Hz)) per point, then a row of the
// totals over the sweep (V rms): output (as the row's scale and again), input.
std::string SpiceNoiseDataFileName(const std::string& dataFile);

// An element's name in the netlist: kind letter, the listing's part name and
// the section, "R1_0", "C1b_2", "XU1_0" (the op amp's subcircuit call). Wires
// have the name of the resistor they stand for.
std::string SpiceElementName(const TCircuitElement& e);
