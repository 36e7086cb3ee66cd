// The component listing beside the plot: one block per op-amp section with its
// resistors and capacitors in engineering notation.
#pragma once

#include <string>
#include <vector>

#include "core/DesignState.h"

// Lines of the listing for the current design's Parts, in section order. Components
// the circuit doesn't have (negative values) are left out, except R1, R2 and C1,
// which every section lists. Every block ends with an empty line.
std::vector<std::string> CircuitValuesListing(const TDesignState& state);
