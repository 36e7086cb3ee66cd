/*
 * Turns a noise analysis into CSV text, appended to one string row by row. The overload that takes
 * a design state runs the analysis and passes its results and totals to the other, which does the
 * formatting, so both give the same layout.
 */
#include "io/NoiseCsv.h"

#include <cmath>

#include "analysis/DesignNoise.h"
#include "core/Formatfunctions.h"

namespace {

// V to nV: a density of 5e-9 comes out as about 5.
constexpr double NV = 1e9;

// Full precision, always a '.': the fields are separated by commas.
void AppendNumber(std::string& out, double v) {
  // A non-finite value appends nothing; the caller's commas then leave an empty field and the
  // columns stay aligned.
  if (std::isfinite(v)) AppendPlainNumber(out, v, 17);
}

}  // namespace

std::string NoiseCsvText(const TNoiseAnalysis& a, double sweepRms, double bandRms, double fLow,
                         double fHigh) {
  std::string out;
  out += "index,freq_hz,out_nv_rthz,in_nv_rthz";
  for (int j = 0; j < a.NumSources(); ++j) out += "," + a.Source(j).Name;
  out += "\r\n";
  for (int k = 0; k < a.NumPoints(); ++k) {
    out += std::to_string(k);
    out += ',';
    AppendNumber(out, a.Freq(k));
    out += ',';
    AppendNumber(out, NV * a.Output(k));
    out += ',';
    AppendNumber(out, NV * a.Input(k));
    for (int j = 0; j < a.NumSources(); ++j) {
      out += ',';
      AppendNumber(out, NV * a.Part(k, j));
    }
    out += "\r\n";
  }
  out += "# sweep_noise_v_rms,";
  AppendNumber(out, sweepRms);
  out += "\r\n# band_noise_v_rms,";
  AppendNumber(out, bandRms);
  out += ',';
  AppendNumber(out, fLow);
  out += ',';
  AppendNumber(out, fHigh);
  out += "\r\n";
  return out;
}

std::string NoiseCsvText(const TDesignState& s) {
  TDesignNoise noise;
  AnalyseDesignNoise(s, noise);
  return NoiseCsvText(noise.Analysis, noise.SweepRms, noise.BandRms, noise.BandLow, noise.BandHigh);
}
