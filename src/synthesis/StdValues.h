// Standard values: one decade of preferred values and the rounding of a
// resistor or capacitor to the series of its tolerance class.
#pragma once

#include <array>
#include <string>

#include "synthesis/StdSeries.h"

constexpr int STD_TABLE_SIZE = 110;

// Entry 4i is the i-th E24 value, entries 4i+1..4i+3 the quarter points to the
// next one; entries 96..109 are all 10.0. Stepping by 16, 8 or 4 gives E6, E12
// and E24; by 2 and 1 the 48 and 96 interpolated values per decade.
extern const std::array<double, STD_TABLE_SIZE> STD_VALUE_TABLE;

// Nearest value of the active series (ActiveStdSeries: the class's step into
// the table, or an IEC series). x passes unchanged when the component window does not exist
// yet, when x <= 0 (wires, absent parts, the -1e50 marker) and when x is not
// finite.
double NearestStdValue(StdKind kind, double x);

// The four values of the active series around x, ascending: the two below it
// and the two from it upwards (a value of the series is the first of those).
// The nearest value is always one of them. Without a component window, or for
// x <= 0 or not finite, all four are x.
std::array<double, 4> StdSeriesNeighbours(StdKind kind, double x);

// The capacitors the C1/C2 entry can reach, both standard values in every
// series. A design file whose capacitors lie outside is refused.
inline constexpr double MIN_CAPACITOR_VALUE = 1e-12;  // 1 pF
inline constexpr double MAX_CAPACITOR_VALUE = 1e-5;   // 10 uF

// One step of a capacitor: from the nearest standard value, up or down by
// twice the capacitor tolerance, back onto the series (also the C1 lowering of
// the section preparation, which goes below 1 pF).
double StepCapacitor(double value, bool up);
// One click of the C1/C2 arrows: StepCapacitor, never beyond the range above.
double StepCapacitorEntry(double value, bool up);

// A part's value as the listing writes it: three significant figures and a
// prefix, "4.75 k" + unit. Three figures are all an E48, E96 or E192 value
// has, so with those series the text is the value itself; a 1 % value of the
// table (1.175 k) reads rounded.
std::string ListedValueText(double value, const std::string& unit);
