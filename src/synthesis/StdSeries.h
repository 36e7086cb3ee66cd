// The series of standard values a part is rounded to: the tolerance classes'
// own series (E6, E12, E24 and the E24 values with the points between them)
// and, with the IEC option, the preferred numbers E48, E96 and E192.
#pragma once

#include <span>
#include <string>

enum class StdKind { Resistor, Capacitor };

enum class TStdSeries {
  E6,
  E12,
  E24,
  E24Midpoints,      // the 2 % class: E24 and the midpoints between neighbours
  E24QuarterPoints,  // the 1 % class: E24 and the quarter points
  E48,
  E96,
  E192,
};

// The series the component settings select for a kind of part: the class's
// step into the standard-value table, or with IecSeries on E48 for the 2 %
// class and E96 for the 1 % class (E192 for 1 % resistors with E192Resistors).
TStdSeries ActiveStdSeries(StdKind kind);

// One decade of an IEC series, 1.00 up to the last value below 10, as the
// published tables list them; empty for the series of the table steps.
std::span<const double> IecSeriesDecade(TStdSeries series);

// "E24", "E96", "E24 midpoints", "E24 quarter points".
std::string StdSeriesName(TStdSeries series);

// The tolerance class of a kind of part as its fraction reads: "1 %", "10 %".
std::string ToleranceClassText(double tolerance);
