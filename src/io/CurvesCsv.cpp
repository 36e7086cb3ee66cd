#include "io/CurvesCsv.h"

#include <vector>

#include "core/Formatfunctions.h"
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
  const TRunSpread& spread = s.Spread;
  const bool worstCase = spread.Runs > 0;
  const std::vector<double> ownMagAbs = worstCase ? std::vector<double>{} : MagnitudeOf(s.Response);
  // The nominal run: after a worst case the state's curves hold the last run.
  std::vector<const double*> columns = {
      s.Freq,
      worstCase ? DataOf(spread.MagDb) : s.MagDb.get(),
      DataOf(worstCase ? spread.MagAbs : ownMagAbs),
      worstCase ? DataOf(spread.Phase) : s.Phase.get(),
      worstCase ? DataOf(spread.HilbertPhase) : s.HilbertPhase.get(),
      worstCase ? DataOf(spread.GroupDelay) : s.GroupDelay.get(),
      s.Pulse};
  std::string out;
  if (worstCase) {
    for (const std::vector<double>* v :
         {&spread.MagDbMin, &spread.MagDbMax, &spread.PhaseMin, &spread.PhaseMax,
          &spread.GroupDelayMin, &spread.GroupDelayMax}) {
      columns.push_back(DataOf(*v));
    }
    out += "# worst_case_runs," + std::to_string(spread.Runs) + "\r\n";
  }
  out.reserve(static_cast<std::size_t>(NUM_GRID_POINTS) * 20 * columns.size());
  out += "index,freq_hz,mag_db,mag_lin,phase_deg,hilbert_phase_deg,group_delay_s,pulse";
  if (worstCase) {
    out += ",mag_db_min,mag_db_max,phase_deg_min,phase_deg_max,group_delay_s_min,group_delay_s_max";
  }
  out += "\r\n";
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
