/*
 * Ranks the noise sources by their output power and writes the text lines of the noise report.
 * NoiseReportLines takes the totals from a finished analysis, stops early when that has no
 * solution, and otherwise calls NoiseContributors, which integrates each source by itself and
 * turns the powers into shares. Figures without a usable value appear as words instead of numbers.
 */
#include "io/NoiseReport.h"

#include <algorithm>
#include <cmath>

#include "core/Formatfunctions.h"

namespace {

const char* const ROOT_HZ = "/\u221AHz";

std::string Volts(double v, const char* unit) {
  return std::isfinite(v) ? EngFormat(v, 2, unit) : std::string("no value");
}

// 20 log10(1 V / noise).
std::string SignalToNoise(double rms) {
  // Zero noise would make the ratio infinite and log10 has no value below zero, so neither gets a
  // figure. For 1e-4 V rms the result is -20 * -4 = 80.0 dB.
  if (!std::isfinite(rms) || rms <= 0.0) return "no value";
  return FixedFormat(-20.0 * std::log10(rms), 1) + " dB";
}

// "1/f corner 100 Hz", or "white" without a corner.
std::string CornerText(double corner) {
  return corner > 0.0 ? "1/f corner " + EngFormat(corner, 2, "Hz") : std::string("white");
}

std::string Padded(std::string text, size_t width) {
  // Text at or above the width is returned uncut, so a long source name pushes the rest of its
  // line to the right.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::vector<TNoiseContributor> NoiseContributors(const TDesignState& s, const TDesignNoise& noise) {
  const TNoiseAnalysis& a = noise.Analysis;
  std::vector<TNoiseContributor> list;
  std::vector<double> column(a.NumPoints());
  double sum = 0.0;
  for (int j = 0; j < a.NumSources(); ++j) {
    // IntegratedNoise takes a plain array, so the source's values over the grid are gathered in
    // one buffer, overwritten for each source.
    for (int k = 0; k < a.NumPoints(); ++k) column[k] = a.Part(k, j);
    const double rms = IntegratedNoise(s.Freq, column.data(), a.NumPoints(), s.FStart, s.FStop);
    TNoiseContributor c;
    c.Source = j;
    // Counted as no power, since a single NaN would spread through the sum into every share.
    c.Power = std::isfinite(rms) ? rms * rms : 0.0;
    // Powers add where rms values do not: 3 and 4 uV rms give 9 + 16 = 25, so shares of 0.36 and
    // 0.64.
    sum += c.Power;
    list.push_back(c);
  }
  // Needs the complete sum, hence a second pass; with a sum of zero the shares are 0 instead of 0
  // / 0.
  for (TNoiseContributor& c : list) c.Share = sum > 0.0 ? c.Power / sum : 0.0;
  std::stable_sort(
      list.begin(), list.end(),
      [](const TNoiseContributor& x, const TNoiseContributor& y) { return x.Power > y.Power; });
  return list;
}

std::vector<std::string> NoiseReportLines(const TDesignState& s, const TDesignNoise& noise) {
  std::vector<std::string> lines;
  const TNoiseParams p = NoiseParamsOf(s);
  lines.push_back("Output noise of the nominal parts, all sections as one circuit");
  if (p.OpAmpsNoiseless) {
    lines.push_back("Model: ideal op amps (infinite gain), noiseless; only the resistors count");
  } else {
    lines.push_back("Model: single-pole op amps, GBW " + EngFormat(s.Design.OpAmpGBW, 2, "Hz") +
                    ", Ro " +
                    EngFormat(s.Design.OpAmpRo, 2, s.OhmSign.empty() ? "ohm" : s.OhmSign) +
                    ", Cin " + EngFormat(s.OpAmpCin, 2, "F"));
    lines.push_back("Op amps: En " + EngFormat(p.En, 2, std::string("V") + ROOT_HZ) + " (" +
                    CornerText(p.FcE) + "), In " + EngFormat(p.In, 2, std::string("A") + ROOT_HZ) +
                    " (" + CornerText(p.FcI) + ")");
  }
  lines.push_back("Resistors at " + FixedFormat(p.TempC, 1) + " \u00B0C");
  // The lines above describe only the model and hold without a solution; the totals and
  // contributors below need one.
  if (!noise.Analysis.Valid()) {
    lines.push_back("");
    lines.push_back("The circuit has no solution: no noise to show.");
    return lines;
  }

  lines.push_back("");
  lines.push_back("Integrated output noise");
  lines.push_back("  over the sweep, " + EngFormat(s.FStart, 2, "Hz") + " to " +
                  EngFormat(s.FStop, 2, "Hz") + ":  " + Volts(noise.SweepRms, "V rms"));
  lines.push_back("  over the band,  " + EngFormat(noise.BandLow, 2, "Hz") + " to " +
                  EngFormat(noise.BandHigh, 2, "Hz") + ":  " + Volts(noise.BandRms, "V rms"));
  lines.push_back("");
  lines.push_back("Signal-to-noise ratio of a 1 V rms signal at the output");
  lines.push_back("  over the sweep:  " + SignalToNoise(noise.SweepRms));
  lines.push_back("  over the band:   " + SignalToNoise(noise.BandRms));

  lines.push_back("");
  lines.push_back("Largest contributors, share of the output noise power over the sweep");
  const std::vector<TNoiseContributor> list = NoiseContributors(s, noise);
  const size_t shown = std::min<size_t>(list.size(), NOISE_REPORT_CONTRIBUTORS);
  for (size_t i = 0; i < shown; ++i) {
    const TNoiseContributor& c = list[i];
    lines.push_back("  " + Padded(noise.Analysis.Source(c.Source).Name, 14) +
                    Padded(FixedFormat(100.0 * c.Share, 1) + " %", 9) +
                    Volts(std::sqrt(c.Power), "V rms"));
  }
  // With 13 sources this adds "the other 3" and their summed share; with ten or fewer the list is
  // already complete.
  if (list.size() > shown) {
    double rest = 0.0;
    for (size_t i = shown; i < list.size(); ++i) rest += list[i].Share;
    lines.push_back("  " + Padded("the other " + IntText(int(list.size() - shown)), 14) +
                    FixedFormat(100.0 * rest, 1) + " %");
  }
  return lines;
}
