// The families table and the mask check as CSV: their header, a field for
// every figure and an empty one where a figure has no value, numbers that
// read back as the same doubles whatever the locale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "CsvTestText.h"
#include "core/Formatfunctions.h"
#include "io/MaskCsv.h"

namespace {

// An empty field also reads as 0 here, so the tests compare empty fields as text instead.
double Read(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

std::vector<TFamilyRow> Rows() {
  TFamilyRow met;
  met.Family = CHEBYSHEV;
  met.RippleDb = 0.25;
  met.Fit.Met = true;
  met.Fit.Poles = 7;
  met.Fit.F0Hz = 20625.000000000004;
  met.Fit.BandWidthHz = 1097.4291772;
  met.Fit.StopMarginDb = 4.9163131;
  met.Fit.MarginDb = 3e-15;  // the pass edge, met exactly
  met.MaxSectionQ = 8.8418;
  met.DelayVariationPct = 73.2;
  met.OvershootPct = 15.36;
  TFamilyRow none;
  none.Family = ADJ_GAUSS;
  none.Gamma = -0.4;
  // This row never sets Fit.Met, yet it has poles and a frequency; the table must print "none" and
  // leave the frequency empty despite them.
  none.Fit.Poles = 20;
  none.Fit.F0Hz = 42966.25;
  none.Fit.StopMarginDb = -57.5;
  // Differs slightly from the stop margin above, so the test can tell which of the two was
  // printed.
  none.Fit.MarginDb = -57.52;
  return {met, none};
}

TEST(FamilyTableCsv, OneRowPerFamilyAndNoneWithItsBestMargin) {
  // With a comma as the decimal separator, a number written with it would split into two fields
  // and upset the counts below.
  SetDecimalSeparatorForTesting(',');
  const std::vector<std::string> lines = CsvLines(FamilyTableCsvText(Rows(), TFilterKind::LowPass));
  // Stands before the ASSERTs, since a failing one leaves the test at once and would skip this
  // call.
  SetDecimalSeparatorForTesting(0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "family,ripple_db,gamma,poles,f0_hz,bandwidth_hz,max_section_q,delay_variation_pct,"
            "overshoot_pct,stop_margin_db");
  const std::vector<std::string> met = CsvFields(lines[1]);
  ASSERT_EQ(met.size(), 10u);
  EXPECT_EQ(met[0], "Chebyshev");
  EXPECT_EQ(Read(met[1]), 0.25);
  EXPECT_EQ(met[2], "");
  EXPECT_EQ(met[3], "7");
  EXPECT_EQ(Read(met[4]), 20625.000000000004);
  EXPECT_EQ(met[5], "") << "a low pass has no bandwidth";
  EXPECT_EQ(Read(met[6]), 8.8418);
  EXPECT_EQ(Read(met[7]), 73.2);
  EXPECT_EQ(Read(met[8]), 15.36);
  EXPECT_EQ(Read(met[9]), 4.9163131) << "the surplus in the stop band, not the pass edge's 0";
  // The five empty fields after "none" run from f0_hz to overshoot_pct. The last field is
  // MarginDb, -57.52, where the met row gives StopMarginDb.
  EXPECT_EQ(lines[2], "Adj Gauss,,-0.40000000000000002,none,,,,,,-57.520000000000003");
  // A band pass has its bandwidth.
  const std::vector<std::string> band =
      CsvFields(CsvLines(FamilyTableCsvText(Rows(), TFilterKind::BandPass))[1]);
  // The rows are the same as before; the filter kind alone decides whether the bandwidth is
  // printed.
  EXPECT_EQ(Read(band[5]), 1097.4291772);
}

TEST(MaskCheckCsv, EdgesThenBandsThenTheGainAndTheVerdict) {
  TMaskCheck check;
  check.PassBandGainDb = 12.5;
  // An edge is a single frequency, so its row repeats it as from_hz, to_hz and worst_hz and leaves
  // grid_points empty.
  check.Edges = {{{"fp", TMaskBand::Pass, 20e3}, -0.0013}, {{"fs", TMaskBand::Stop, 40e3}, 5.05}};
  // A region gives its two ends, then the margin, the frequency where it is worst and the number
  // of grid points. The infinite upper end must become an empty field, not "inf".
  check.Regions = {{{"pass band", TMaskBand::Pass, 0, 20e3}, -0.0013, 20e3, 487},
                   {{"stop band", TMaskBand::Stop, 40e3, std::numeric_limits<double>::infinity()},
                    5.05,
                    40e3,
                    383}};
  check.Met = false;
  const std::vector<std::string> lines = CsvLines(MaskCheckCsvText(check));
  // The header, two edges, two regions and two trailer lines.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "part,band,from_hz,to_hz,margin_db,worst_hz,grid_points");
  EXPECT_EQ(lines[1], "fp,pass,20000,20000,-0.0012999999999999999,20000,");
  EXPECT_EQ(lines[2], "fs,stop,40000,40000,5.0499999999999998,40000,");
  EXPECT_EQ(lines[3], "pass band,pass,0,20000,-0.0012999999999999999,20000,487");
  EXPECT_EQ(lines[4], "stop band,stop,40000,,5.0499999999999998,40000,383")
      << "a band with no upper end";
  EXPECT_EQ(lines[5], "# pass_band_gain_db,12.5");
  EXPECT_EQ(lines[6], "# met,0");
}

}  // namespace
