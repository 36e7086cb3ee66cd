// Sections whose listed parts cannot be built: a negative resistor, a
// resistor of 1 TΩ or more, a capacitor below 1 pF. The values stay as the
// formulas give them; these texts say which section and why.
#pragma once

#include <string>
#include <vector>

#include "core/DesignState.h"

inline constexpr double MAX_BUILDABLE_RESISTOR = 1e12;    // ohm
inline constexpr double MIN_BUILDABLE_CAPACITOR = 1e-12;  // farad

// One line per section that cannot be built, in section order, for example
// "Section 1 cannot be built: R2 is negative (the bandwidth is too wide for
// the centre frequency)." Empty when every section can be built.
std::vector<std::string> UnbuildableSectionTexts(const TDesignState& state);
