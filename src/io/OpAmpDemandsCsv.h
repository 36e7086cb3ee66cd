// The op-amp demands as CSV for scripts and batch mode: full precision, '.'
// whatever the locale, lines ending in CR LF.
#pragma once

#include <string>

#include "analysis/OpAmpDemands.h"

// "section,f0_hz,q,gain,gbw_needed_hz,gbw_in_use_hz,peak_gain,peak_gain_hz,
// peak_output_v,slew_v_per_us,slew_hz,clips,impractical" and a row per
// section: q 0 for a first-order section, gain its magnitude; gbw_needed_hz
// "inf" where no GBW is enough, gbw_in_use_hz empty for the ideal op amp;
// clips 1 or 0; the impractical parts as "R3=45.2 C1=3.9e-12", in ohm and
// farad. Then the input level, the supply and the swing as '#' lines, and
// "# no_solution" when the circuit has none somewhere on the sweep.
std::string OpAmpDemandsCsvText(const TOpAmpDemands& d);
