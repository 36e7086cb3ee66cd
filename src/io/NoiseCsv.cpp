#include "io/NoiseCsv.h"

#include <cmath>

#include "io/Formatfunctions.h"
#include "synthesis/SectionNetwork.h"

namespace {

constexpr double NV = 1e9;

// Full precision, always a '.': the fields are separated by commas.
void AppendNumber(std::string& out, double v) {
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
  const int n = s.Design.NumSections;
  TCircuit c;
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts,
                      n < 0 ? 0 : (n > MAX_SECTIONS ? MAX_SECTIONS : n), c);
  TNoiseAnalysis a;
  a.Run(c, OpAmpModelOf(s), NoiseParamsOf(s), s.Freq, NUM_GRID_POINTS);
  double fLow = 0, fHigh = 0;
  NoiseBand(s, fLow, fHigh);
  const double* d = a.OutputDensity().data();
  const double sweep = IntegratedNoise(s.Freq, d, NUM_GRID_POINTS, s.FStart, s.FStop);
  const double band = IntegratedNoise(s.Freq, d, NUM_GRID_POINTS, fLow, fHigh);
  return NoiseCsvText(a, sweep, band, fLow, fHigh);
}
