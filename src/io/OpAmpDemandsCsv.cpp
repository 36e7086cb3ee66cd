/*
 * Writes a CSV row per section, then the figures of the whole circuit as '#' lines. Number puts a
 * comma before its value, so its calls chain after a first field.
 */
#include "io/OpAmpDemandsCsv.h"

#include <cmath>

#include "core/Formatfunctions.h"

namespace {

void Number(std::string& out, double v) {
  out += ',';
  AppendPlainNumber(out, v, 17);
}

}  // namespace

std::string OpAmpDemandsCsvText(const TOpAmpDemands& d) {
  std::string out =
      "section,f0_hz,q,gain,gbw_needed_hz,gbw_in_use_hz,peak_gain,peak_gain_hz,peak_output_v,"
      "slew_v_per_us,slew_hz,clips,impractical\r\n";
  for (const TSectionDemand& sec : d.Sections) {
    out += IntText(sec.Section);
    Number(out, sec.Figures.F0);
    Number(out, sec.Figures.Q);
    Number(out, sec.Figures.Gain);
    Number(out, sec.NeededGbwHz);
    out += ',';
    // The comma is already written, so a non-finite value leaves the field empty without shifting
    // later columns.
    if (std::isfinite(d.GbwInUseHz)) AppendPlainNumber(out, d.GbwInUseHz, 17);
    Number(out, sec.PeakGain);
    Number(out, sec.PeakGainHz);
    Number(out, sec.PeakOutputV);
    // V/s to V/us: 2.5e6 becomes 2.5.
    Number(out, sec.SlewVPerS / 1e6);
    Number(out, sec.SlewHz);
    out += sec.Clips ? ",1," : ",0,";
    // Joined by blanks, so the whole list stays one CSV field.
    for (size_t i = 0; i < sec.Impractical.size(); ++i) {
      if (i > 0) out += ' ';
      out += sec.Impractical[i].Part + "=";
      AppendPlainNumber(out, sec.Impractical[i].Value, 17);
    }
    out += "\r\n";
  }
  out += "# input_level_v_peak";
  Number(out, d.InputPeakV);
  out += "\r\n# supply_v";
  Number(out, d.SupplyV);
  out += "\r\n# swing_v";
  Number(out, d.SwingV);
  out += "\r\n";
  if (!d.Valid) out += "# no_solution\r\n";
  return out;
}
