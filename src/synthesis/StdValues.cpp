#include "synthesis/StdValues.h"

#include <algorithm>
#include <cmath>

#include "core/Formatfunctions.h"
#include "synthesis/ComponentSettings.h"

// Decimal literals, each rounded once to a double; one E24 step per row.
// clang-format off
const std::array<double, STD_TABLE_SIZE> STD_VALUE_TABLE = {
    1.0, 1.025, 1.05, 1.075,
    1.1, 1.125, 1.15, 1.175,
    1.2, 1.225, 1.25, 1.275,
    1.3, 1.35, 1.4, 1.45,
    1.5, 1.525, 1.55, 1.575,
    1.6, 1.65, 1.7, 1.75,
    1.8, 1.85, 1.9, 1.95,
    2.0, 2.05, 2.1, 2.15,
    2.2, 2.25, 2.3, 2.35,
    2.4, 2.475, 2.55, 2.625,
    2.7, 2.775, 2.85, 2.925,
    3.0, 3.075, 3.15, 3.225,
    3.3, 3.375, 3.45, 3.525,
    3.6, 3.675, 3.75, 3.825,
    3.9, 4.0, 4.1, 4.2,
    4.3, 4.4, 4.5, 4.6,
    4.7, 4.8, 4.9, 5.0,
    5.1, 5.225, 5.35, 5.475,
    5.6, 5.75, 5.9, 6.05,
    6.2, 6.35, 6.5, 6.65,
    6.8, 6.975, 7.15, 7.325,
    7.5, 7.675, 7.85, 8.025,
    8.2, 8.425, 8.65, 8.875,
    9.1, 9.325, 9.55, 9.775,
    10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0,
    10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0,
};
// clang-format on

namespace {

int SeriesStep(StdKind kind) {
  const TComponentSettings& settings = ComponentSettings();
  int step = kind == StdKind::Resistor ? settings.ResSeriesStep : settings.CapSeriesStep;
  return step < 1 ? 1 : step;  // a zero step would never leave the search
}

// Into the decade 1..10; both ends stay as they are. Returns the scale that
// takes the decade back to x.
double NormaliseToDecade(double& x) {
  double scale = 1.0;
  while (x < 1) {
    x = 10 * x;
    scale = 0.1 * scale;
  }
  while (x > 10) {
    x = 0.1 * x;
    scale = 10 * scale;
  }
  return scale;
}

// Nearest of an IEC decade and the 10.0 that closes it, for m in 1..10: one
// of the two values around m, the lower on a tie.
double NearestInDecade(std::span<const double> decade, double m) {
  const auto above = std::lower_bound(decade.begin(), decade.end(), m);
  const double upper = above == decade.end() ? 10.0 : *above;
  if (above == decade.begin()) return upper;
  const double lower = *(above - 1);
  return upper - m < m - lower ? upper : lower;
}

}  // namespace

double NearestStdValue(StdKind kind, double x) {
  const TComponentSettings& settings = ComponentSettings();
  // A non-finite value would never leave the normalisation loops.
  if (!settings.Exists || !(x > 0) || !std::isfinite(x)) return x;
  const std::span<const double> iec = IecSeriesDecade(ActiveStdSeries(kind));
  const int step = SeriesStep(kind);
  const double scale = NormaliseToDecade(x);
  if (!iec.empty()) return NearestInDecade(iec, x) * scale;

  // The first entry wins a tie: a later one replaces it only when strictly nearer.
  double bestDistance = 1000;
  double best = STD_VALUE_TABLE[0];
  for (int k = 0; k < STD_TABLE_SIZE; k += step) {
    double distance = std::fabs(x - STD_VALUE_TABLE[k]);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = STD_VALUE_TABLE[k];
    }
  }
  return best * scale;
}

double StepCapacitor(double value, bool up) {
  double t = ComponentSettings().CapTolerance;
  double v = NearestStdValue(StdKind::Capacitor, value);
  double stepped = up ? (1 + 2 * t) * v : (1 - 2 * t) * v;
  return NearestStdValue(StdKind::Capacitor, stepped);
}

std::array<double, 4> StdSeriesNeighbours(StdKind kind, double x) {
  std::array<double, 4> out = {x, x, x, x};
  if (!ComponentSettings().Exists || !(x > 0) || !std::isfinite(x)) return out;
  const int step = SeriesStep(kind);
  double m = x;
  const double scale = NormaliseToDecade(m);

  // One decade of the series without its closing 10.0: n values.
  const std::span<const double> iec = IecSeriesDecade(ActiveStdSeries(kind));
  const int n = iec.empty() ? (96 + step - 1) / step : static_cast<int>(iec.size());
  const auto decade = [&](int k) {
    return iec.empty() ? STD_VALUE_TABLE[static_cast<size_t>(k) * step]
                       : iec[static_cast<size_t>(k)];
  };

  // First value at or above m; a value within rounding of m is m itself.
  int j = 0;
  while (j < n && decade(j) < m * (1 - 1e-12)) ++j;
  for (int q = 0; q < 4; ++q) {
    const int k = j - 2 + q;
    const int shift = k < 0 ? -1 : (k >= n ? 1 : 0);
    const double value = decade(k - shift * n) * scale * (shift < 0 ? 0.1 : shift > 0 ? 10 : 1);
    // Through the rounding, so that a value reads exactly as the rounding
    // would give it.
    out[q] = NearestStdValue(kind, value);
  }
  return out;
}

double StepCapacitorEntry(double value, bool up) {
  const double next = StepCapacitor(value, up);
  // Every design the program saves must open again.
  if (next < MIN_CAPACITOR_VALUE) return MIN_CAPACITOR_VALUE;
  if (next > MAX_CAPACITOR_VALUE) return MAX_CAPACITOR_VALUE;
  return next;
}

std::string ListedValueText(double value, const std::string& unit) {
  return EngFormat(value, 2, unit);
}
