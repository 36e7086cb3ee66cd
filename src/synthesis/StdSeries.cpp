/*
 * Turns the component settings into the series a part is rounded to, and supplies that series'
 * values and names. ActiveStdSeries makes the choice from the settings as they stand at each call,
 * so a change takes effect at the next one. Its result goes to IecSeriesDecade: a non-empty span
 * is searched for the nearest value, an empty one sends the rounding in StdValues.cpp to its own
 * table by step. The decades must stay ascending, because that rounding uses a binary search.
 */
#include "synthesis/StdSeries.h"

#include <array>
#include <cmath>

#include "core/Formatfunctions.h"
#include "synthesis/ComponentSettings.h"

namespace {

// The preferred numbers as the standard lists them. Most are 10^(i/N) to
// three figures; E192 has 9.20 where that rule gives 9.19 (10^(185/192) is
// 9.1948). Each is a decimal literal rounded once to a double.
// clang-format off
constexpr std::array<double, 48> E48_DECADE = {
    1.00, 1.05, 1.10, 1.15, 1.21, 1.27, 1.33, 1.40, 1.47, 1.54, 1.62, 1.69,
    1.78, 1.87, 1.96, 2.05, 2.15, 2.26, 2.37, 2.49, 2.61, 2.74, 2.87, 3.01,
    3.16, 3.32, 3.48, 3.65, 3.83, 4.02, 4.22, 4.42, 4.64, 4.87, 5.11, 5.36,
    5.62, 5.90, 6.19, 6.49, 6.81, 7.15, 7.50, 7.87, 8.25, 8.66, 9.09, 9.53,
};

// Every second value from the first is the E48 decade: 1.00, 1.05, 1.10. The declared size must
// match the list, since missing values would become zeros at the end and break the ascending
// order.
constexpr std::array<double, 96> E96_DECADE = {
    1.00, 1.02, 1.05, 1.07, 1.10, 1.13, 1.15, 1.18, 1.21, 1.24, 1.27, 1.30,
    1.33, 1.37, 1.40, 1.43, 1.47, 1.50, 1.54, 1.58, 1.62, 1.65, 1.69, 1.74,
    1.78, 1.82, 1.87, 1.91, 1.96, 2.00, 2.05, 2.10, 2.15, 2.21, 2.26, 2.32,
    2.37, 2.43, 2.49, 2.55, 2.61, 2.67, 2.74, 2.80, 2.87, 2.94, 3.01, 3.09,
    3.16, 3.24, 3.32, 3.40, 3.48, 3.57, 3.65, 3.74, 3.83, 3.92, 4.02, 4.12,
    4.22, 4.32, 4.42, 4.53, 4.64, 4.75, 4.87, 4.99, 5.11, 5.23, 5.36, 5.49,
    5.62, 5.76, 5.90, 6.04, 6.19, 6.34, 6.49, 6.65, 6.81, 6.98, 7.15, 7.32,
    7.50, 7.68, 7.87, 8.06, 8.25, 8.45, 8.66, 8.87, 9.09, 9.31, 9.53, 9.76,
};

constexpr std::array<double, 192> E192_DECADE = {
    1.00, 1.01, 1.02, 1.04, 1.05, 1.06, 1.07, 1.09, 1.10, 1.11, 1.13, 1.14,
    1.15, 1.17, 1.18, 1.20, 1.21, 1.23, 1.24, 1.26, 1.27, 1.29, 1.30, 1.32,
    1.33, 1.35, 1.37, 1.38, 1.40, 1.42, 1.43, 1.45, 1.47, 1.49, 1.50, 1.52,
    1.54, 1.56, 1.58, 1.60, 1.62, 1.64, 1.65, 1.67, 1.69, 1.72, 1.74, 1.76,
    1.78, 1.80, 1.82, 1.84, 1.87, 1.89, 1.91, 1.93, 1.96, 1.98, 2.00, 2.03,
    2.05, 2.08, 2.10, 2.13, 2.15, 2.18, 2.21, 2.23, 2.26, 2.29, 2.32, 2.34,
    2.37, 2.40, 2.43, 2.46, 2.49, 2.52, 2.55, 2.58, 2.61, 2.64, 2.67, 2.71,
    2.74, 2.77, 2.80, 2.84, 2.87, 2.91, 2.94, 2.98, 3.01, 3.05, 3.09, 3.12,
    3.16, 3.20, 3.24, 3.28, 3.32, 3.36, 3.40, 3.44, 3.48, 3.52, 3.57, 3.61,
    3.65, 3.70, 3.74, 3.79, 3.83, 3.88, 3.92, 3.97, 4.02, 4.07, 4.12, 4.17,
    4.22, 4.27, 4.32, 4.37, 4.42, 4.48, 4.53, 4.59, 4.64, 4.70, 4.75, 4.81,
    4.87, 4.93, 4.99, 5.05, 5.11, 5.17, 5.23, 5.30, 5.36, 5.42, 5.49, 5.56,
    5.62, 5.69, 5.76, 5.83, 5.90, 5.97, 6.04, 6.12, 6.19, 6.26, 6.34, 6.42,
    6.49, 6.57, 6.65, 6.73, 6.81, 6.90, 6.98, 7.06, 7.15, 7.23, 7.32, 7.41,
    7.50, 7.59, 7.68, 7.77, 7.87, 7.96, 8.06, 8.16, 8.25, 8.35, 8.45, 8.56,
    8.66, 8.76, 8.87, 8.98, 9.09, 9.20, 9.31, 9.42, 9.53, 9.65, 9.76, 9.88,
};
// clang-format on

TStdSeries SeriesOfStep(int step) {
  // The step strides through 96 table entries per decade, so 16 leaves 96 / 16 = 6 values and 4
  // leaves 24. Step 1 lands in the default.
  switch (step) {
    case 16:
      return TStdSeries::E6;
    case 8:
      return TStdSeries::E12;
    case 4:
      return TStdSeries::E24;
    case 2:
      return TStdSeries::E24Midpoints;
    default:
      return TStdSeries::E24QuarterPoints;
  }
}

}  // namespace

TStdSeries ActiveStdSeries(StdKind kind) {
  const TComponentSettings& cs = ComponentSettings();
  const bool resistor = kind == StdKind::Resistor;
  const int step = resistor ? cs.ResSeriesStep : cs.CapSeriesStep;
  // Steps 16, 8 and 4 pass both tests and keep E6, E12 and E24 even with IecSeries on.
  if (cs.IecSeries && step == 2) return TStdSeries::E48;
  // Capacitors stay on E96 whatever E192Resistors says.
  if (cs.IecSeries && step == 1)
    return resistor && cs.E192Resistors ? TStdSeries::E192 : TStdSeries::E96;
  return SeriesOfStep(step);
}

std::span<const double> IecSeriesDecade(TStdSeries series) {
  // The spans view constants of static lifetime, so callers may keep them. The closing 10.0 is not
  // included; a search has to add it, or 9.9 in E96 would go to 9.76 instead of 10.0.
  switch (series) {
    case TStdSeries::E48:
      return E48_DECADE;
    case TStdSeries::E96:
      return E96_DECADE;
    case TStdSeries::E192:
      return E192_DECADE;
    default:
      return {};
  }
}

std::string StdSeriesName(TStdSeries series) {
  switch (series) {
    case TStdSeries::E6:
      return "E6";
    case TStdSeries::E12:
      return "E12";
    case TStdSeries::E24:
      return "E24";
    case TStdSeries::E24Midpoints:
      return "E24 midpoints";
    case TStdSeries::E24QuarterPoints:
      return "E24 quarter points";
    case TStdSeries::E48:
      return "E48";
    case TStdSeries::E96:
      return "E96";
    case TStdSeries::E192:
      return "E192";
  }
  return "";
}

std::string ToleranceClassText(double tolerance) {
  // Rounded, not truncated: a product such as 100 * 0.29 falls just below 29 in binary and would
  // lose a whole per cent.
  return IntText(static_cast<int>(std::lround(100 * tolerance))) + " %";
}
