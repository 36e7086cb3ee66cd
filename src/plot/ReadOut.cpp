/*
 * Builds the coloured texts that describe the plot under the mouse pointer. The pointer's x
 * selects a grid point and its y a fraction of the plot height. Depending on GraphPosition the
 * texts give either the axis values at that height or the stored curve values at that grid point.
 * All texts are made first, and the view's check marks then decide which become pieces.
 */
#include "plot/ReadOut.h"

#include <algorithm>
#include <cmath>

#include "analysis/DesignCurves.h"
#include "core/Formatfunctions.h"

bool InsidePlot(const TDesignState& s, int x, int y) {
  // All four edges count as inside.
  return !(x < s.PlotLeft || x > s.PlotRight || y < s.PlotTop || y > s.PlotBottom);
}

int ReadOutIndex(const TDesignState& s, int x) {
  if (s.PlotWidth <= 0) return 0;
  // Halfway across an 800 pixel plot gives 400 / 800 * 1024 = 512. The right edge gives 1024 and
  // is clamped to the last point.
  const double k = std::trunc(double(x - s.PlotLeft) / s.PlotWidth * 1024.0);
  if (k < 0) return 0;
  if (k > NUM_GRID_POINTS - 1) return NUM_GRID_POINTS - 1;
  return static_cast<int>(k);
}

std::vector<TReadOutPiece> ReadOutPieces(const TDesignState& s, const TReadOutView& view, int x,
                                         int y) {
  std::vector<TReadOutPiece> pieces;
  // A window too small for a plot has no inside to read.
  if (!InsidePlot(s, x, y) || s.PlotHeight <= 0 || s.PlotWidth <= 0) return pieces;
  if (s.Freq == nullptr || s.MagDb == nullptr || s.MagLin == nullptr || s.Phase == nullptr ||
      s.HilbertPhase == nullptr || s.GroupDelay == nullptr)
    return pieces;

  const int pulseIndex = ReadOutIndex(s, x);
  // The pass's first grid point lies off the axis: the left edge reads the
  // first point on it.
  const int k = std::min(std::max(pulseIndex, FirstPointOnAxis(s.Freq, NUM_GRID_POINTS, s.FStart)),
                         NUM_GRID_POINTS - 1);
  const double r = double(y - s.PlotTop) / s.PlotHeight;  // 0 at the top, 1 at the bottom

  const std::string t1 = "f = " + EngFormat(s.Freq[k], 2, "Hz   ");
  std::string t2, t3, t4, noise;
  const std::string noiseUnit = "V/\u221AHz    ";
  // The density vector may not have been filled to grid size; this check guards the indexing by k
  // below.
  const bool noiseCurve = s.NoiseDensity.size() == size_t(NUM_GRID_POINTS);
  if (view.GraphPosition) {
    // The pointer's height read on each axis, as a ruler would.
    if (!view.LinearMag) {
      // The 1 dB axis spans 10 dB and is read only when the 10 dB curve is off, the same
      // precedence the magnitude piece follows below.
      if (!view.PlotMag && view.PlotMag1dB)
        t2 = "Mag = " + FixedFormat(0.1 * s.PlotTopDb - 10.0 * r, 1) + " dB     ";
      else
        t2 = "Mag = " + FixedOrSciFormat(s.PlotTopDb - 100.0 * r, 1) + " dB     ";
    }
    // The linear axis runs from 0 at the bottom to 10/9 at the top, so 1.000 is read one division
    // below the top, at r = 0.1.
    if (view.LinearMag && view.PlotMag1dB)
      t2 = "Mag = " + FixedFormat((1.0 - r) * 10.0 / 9.0, 3) + "     ";
    t3 = "Phase = " + FixedOrSciFormat(180.0 - 360.0 * r, 1) + " deg    ";
    t4 = "GD = " + EngFormat(s.PlotTopGd - r * s.PlotTopGd, 2, "s");
    // The axis is in nanovolts; 1e-9 brings it back to volts so that EngFormat starts from the
    // base unit.
    noise = "    Noise = " + EngFormat((1.0 - r) * s.PlotTopNoise * 1e-9, 2, noiseUnit);
  } else {
    // The current design's curves at the pointer's frequency.
    if (view.LinearMag)
      t2 = FixedFormat(s.MagLin[k] / 9.0 + 1.0, 4) + "    ";  // |H| itself
    else
      t2 = FixedFormat(s.MagDb[k], 2) + " dB    ";
    const double p = view.HilbertPhase ? s.HilbertPhase[k] : s.Phase[k];
    // A point marked NOT_PLOTTED leaves its text empty, and add then drops the piece.
    if (p != NOT_PLOTTED) t3 = FixedFormat(p, 1) + " deg    ";
    if (s.GroupDelay[k] != NOT_PLOTTED) t4 = "Delay = " + EngFormat(s.GroupDelay[k], 2, "s    ");
    if (noiseCurve && s.NoiseDensity[k] != NOT_PLOTTED)
      noise = "Noise = " + EngFormat(s.NoiseDensity[k] * 1e-9, 2, noiseUnit);
  }

  auto add = [&pieces](const std::string& text, uint8_t r8, uint8_t g8, uint8_t b8) {
    if (!text.empty()) pieces.push_back({text, r8, g8, b8});
  };
  // The frequency is left out when the pulse response is the only curve shown.
  if (view.PlotMag1dB || view.PlotMag || view.PlotPhase || view.PlotGD || view.PlotNoise)
    add(t1, 68, 68, 68);
  if (view.PlotMag)
    add(t2, 255, 0, 0);
  else if (view.PlotMag1dB)
    add(t2, 128, 0, 0);
  if (view.PlotPhase) add(t3, 0, 0, 255);
  if (view.PlotGD) add(t4, 0, 96, 0);
  if (view.PlotNoise) add(noise, 160, 0, 160);
  if (view.PlotPulse)
    add("    t = " + EngFormat(pulseIndex * s.PulseTimeStep, 2, "s") + "     ", 255, 128, 0);
  return pieces;
}
