/*
 * Measures how far the response of the plotted op amp model lies from that of the circuit-true one
 * and words the result as a warning. Both are simulated over the same grid, then compared point by
 * point in the pass band and, for a notch, by the depth of their minima. The larger gap that
 * exceeds its limit is the one reported.
 */
#include "analysis/ModelDifference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/Circuitanalysis.h"
#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "prototype/Mathfunctions.h"

TModelDifference CompareModels(CircuitType circuit, double f0Hz, double bandWidthHz,
                               const double* freq, const Complex* plotted,
                               const Complex* circuitTrue, int from, int to) {
  TModelDifference d;
  const bool band = IsBandKind(circuit);
  const double half = 0.5 * bandWidthHz;
  // The band edges lie geometrically around F0: for 1000 Hz and a bandwidth of 1500 Hz, low is
  // 1250 - 750 = 500 and high 2000, whose product is F0 squared.
  const double low = band ? std::sqrt(f0Hz * f0Hz + half * half) - half : f0Hz;
  const double high = band ? low + bandWidthHz : f0Hz;
  const bool notch = IsKind(circuit, TFilterKind::Notch);
  auto inPassBand = [&](double f) {
    if (IsKind(circuit, TFilterKind::LowPass)) return f <= f0Hz;
    if (IsKind(circuit, TFilterKind::HighPass)) return f >= f0Hz;
    const bool within = f >= low && f <= high;
    return notch ? !within : within;
  };
  double plottedDepth = INFINITY, circuitDepth = INFINITY;
  for (int k = from; k < to; ++k) {
    // The dB the plot draws: zero reads as -1000 dB.
    const double a = ComplexDb(plotted[k]), b = ComplexDb(circuitTrue[k]);
    if (!std::isfinite(a) || !std::isfinite(b)) continue;
    // Each curve's minimum is sought on its own, so a notch that only shifts in frequency shows no
    // depth difference. This precedes the pass-band test because the bottom of a notch lies
    // outside its pass band.
    if (a < plottedDepth) plottedDepth = a, d.DepthHz = freq[k];
    circuitDepth = std::min(circuitDepth, b);
    if (!inPassBand(freq[k])) continue;
    if (std::abs(a - b) > d.PassBandDb) d.PassBandDb = std::abs(a - b), d.PassBandHz = freq[k];
  }
  // The minimum was tracked for every kind, but its frequency means something only for a notch.
  if (!notch) d.DepthHz = 0.0;
  if (notch && std::isfinite(plottedDepth)) d.DepthDb = std::abs(plottedDepth - circuitDepth);
  const bool passBand = d.PassBandDb > MODEL_PASS_BAND_LIMIT_DB;
  const bool depth = d.DepthDb > MODEL_NOTCH_DEPTH_LIMIT_DB;
  d.Differs = passBand || depth;
  // When both limits are exceeded the larger difference wins, and a tie goes to the pass band.
  d.NotchDepth = depth && (!passBand || d.DepthDb > d.PassBandDb);
  d.Db = d.NotchDepth ? d.DepthDb : d.PassBandDb;
  d.FreqHz = d.NotchDepth ? d.DepthHz : d.PassBandHz;
  return d;
}

bool ModelCheckApplies(const TDesignState& s) {
  return !s.SinglePoleOpAmp && s.Design.IdealOpAmp == 0;
}

TModelDifference FindModelDifference(TDesignState& s) {
  if (!ModelCheckApplies(s) || s.Freq == nullptr) return {};
  std::vector<Complex> plotted(CURVE_BUFFER_SIZE), circuit(CURVE_BUFFER_SIZE);
  SimulateNominal(s, false, NUM_GRID_POINTS, plotted.data());
  SimulateNominal(s, true, NUM_GRID_POINTS, circuit.data());
  // The comparison starts at index 1, so point 0 never counts.
  return CompareModels(CircuitOf(s.Design), s.Design.F0, s.Design.BandWidth, s.Freq, plotted.data(),
                       circuit.data(), 1, NUM_GRID_POINTS);
}

std::string ModelDifferenceText(const TModelDifference& d) {
  // To one decimal, and whole once that reads 10 or more.
  const double tenths = std::round(d.Db * 10.0) / 10.0;
  // Testing the rounded value makes 9.96 read "10" and not "10.0", while 9.94 reads "9.9".
  const std::string dbText = tenths >= 10.0 ? FixedFormat(d.Db, 0) : FixedFormat(tenths, 1);
  return "The circuit differs from this plot by " + dbText + " dB at " +
         EngFormat(d.FreqHz, 1, "Hz") + ": Parts > Single-Pole Op Amp Model shows it.";
}

std::string ModelWarningLine(TDesignState& s) {
  const TModelDifference d = FindModelDifference(s);
  return d.Differs ? ModelDifferenceText(d) : std::string();
}
