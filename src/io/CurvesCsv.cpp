#include "io/CurvesCsv.h"

#include <vector>

#include "io/Formatfunctions.h"
#include "prototype/Mathfunctions.h"

namespace {

// 17 significant digits: enough to read every double back exactly. Always a
// '.', whatever the locale: the fields are separated by commas.
void AppendNumber(std::string& out, double v) { AppendPlainNumber(out, v, 17); }

// A point below the phase threshold has no value to plot: leave the field empty.
void AppendCurveValue(std::string& out, const double* curve, int k) {
  if (curve == nullptr) return;
  if (curve[k] == NOT_PLOTTED) return;
  AppendNumber(out, curve[k]);
}

// |H| itself, not the plot's mapping of it onto the 1 dB grid.
std::vector<double> MagnitudeOf(const Complex* response) {
  std::vector<double> mag;
  if (response == nullptr) return mag;
  mag.resize(NUM_GRID_POINTS);
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    mag[k] = ComplexAbs(response[k].real(), response[k].imag());
  }
  return mag;
}

const double* DataOf(const std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }

}  // namespace

std::string CurvesCsvText(const TDesignState& s) {
  const std::vector<double> magAbs = MagnitudeOf(s.Response);
  const double* columns[] = {s.Freq,         s.MagDb,      DataOf(magAbs), s.Phase,
                             s.HilbertPhase, s.GroupDelay, s.Pulse};
  std::string out;
  out.reserve(static_cast<std::size_t>(NUM_GRID_POINTS) * 140);
  out += "index,freq_hz,mag_db,mag_lin,phase_deg,hilbert_phase_deg,group_delay_s,pulse\r\n";
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    out += std::to_string(k);
    for (const double* curve : columns) {
      out += ',';
      AppendCurveValue(out, curve, k);
    }
    out += "\r\n";
  }
  out += "# pulse_time_step_s,";
  AppendNumber(out, s.PulseTimeStep);
  out += "\r\n# plot_top_gd_s,";
  AppendNumber(out, s.PlotTopGd);
  out += "\r\n";
  return out;
}
