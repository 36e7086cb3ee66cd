/*
 * Turns the rows of a family comparison and the results of a mask check into CSV text, returned as
 * one string. Both tables keep the same number of fields in each row: a value that is absent or
 * not finite becomes an empty field with its comma still written. Lines end in CR LF.
 */
#include "io/MaskCsv.h"

#include <cmath>

#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"

namespace {

// 17 significant digits read back as the same double; nothing for a value
// that is not finite (a band's open end).
void AppendNumber(std::string& out, double v) {
  if (std::isfinite(v)) AppendPlainNumber(out, v, 17);
}

void AppendField(std::string& out, const std::optional<double>& v) {
  out += ',';
  if (v) AppendNumber(out, *v);
}

const char* BandText(TMaskBand band) { return band == TMaskBand::Pass ? "pass" : "stop"; }

}  // namespace

std::string FamilyTableCsvText(const std::vector<TFamilyRow>& rows, TFilterKind kind) {
  const bool band = kind == TFilterKind::BandPass || kind == TFilterKind::Notch;
  std::string out =
      "family,ripple_db,gamma,poles,f0_hz,bandwidth_hz,max_section_q,delay_variation_pct,"
      "overshoot_pct,stop_margin_db\r\n";
  for (const TFamilyRow& r : rows) {
    const TFamilyTraits* family = FindFamily(r.Family);
    out += family != nullptr ? family->PlotName : "";
    AppendField(out, r.RippleDb);
    AppendField(out, r.Gamma);
    out += ',';
    const TOrderFit& fit = r.Fit;
    if (fit.Met) {
      out += IntText(fit.Poles);
      AppendField(out, fit.F0Hz);
      // Bandwidth is given for band-pass and notch only; other kinds leave the field empty.
      AppendField(out, band ? std::optional<double>(fit.BandWidthHz) : std::nullopt);
    } else {
      // The comma before poles is already written, so these two stand for empty f0_hz and
      // bandwidth_hz, and max_section_q stays in its column.
      out += "none,,";
    }
    AppendField(out, r.MaxSectionQ);
    AppendField(out, r.DelayVariationPct);
    AppendField(out, r.OvershootPct);
    // A design that meets the pass edge exactly has its surplus in the stop band.
    AppendField(out, fit.Met ? fit.StopMarginDb : fit.MarginDb);
    out += "\r\n";
  }
  return out;
}

std::string MaskCheckCsvText(const TMaskCheck& check) {
  std::string out = "part,band,from_hz,to_hz,margin_db,worst_hz,grid_points\r\n";
  for (const TEdgeMargin& e : check.Edges) {
    out += e.Edge.Name;
    out += ',';
    out += BandText(e.Edge.Band);
    // An edge is a single frequency, so it fills from_hz, to_hz and worst_hz alike; the comma
    // after the loop leaves grid_points empty.
    for (double v : {e.Edge.FreqHz, e.Edge.FreqHz, e.MarginDb, e.Edge.FreqHz}) {
      out += ',';
      AppendNumber(out, v);
    }
    out += ",\r\n";
  }
  for (const TRegionMargin& r : check.Regions) {
    out += r.Region.Name;
    out += ',';
    out += BandText(r.Region.Band);
    // A region with an infinite ToHz gets an empty to_hz field.
    for (double v : {r.Region.FromHz, r.Region.ToHz, r.WorstMarginDb, r.WorstHz}) {
      out += ',';
      AppendNumber(out, v);
    }
    out += ',' + IntText(r.GridPoints) + "\r\n";
  }
  out += "# pass_band_gain_db,";
  AppendNumber(out, check.PassBandGainDb);
  out += "\r\n# met,";
  out += check.Met ? "1" : "0";
  out += "\r\n";
  return out;
}
