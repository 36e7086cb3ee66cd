// The op-amp demands as CSV: a row per section whose numbers read back as
// the same doubles whatever the locale, "inf" for a GBW no op amp gives, an
// empty GBW in use for the ideal op amp, and the level and supply after.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "CsvTestText.h"
#include "core/Formatfunctions.h"
#include "io/OpAmpDemandsCsv.h"

namespace {

TOpAmpDemands Demands() {
  TOpAmpDemands d;
  d.Valid = true;
  d.GbwInUseHz = 1e6;
  d.InputPeakV = 0.5, d.SupplyV = 12.0, d.SwingV = 10.5;
  TSectionDemand a;
  a.Figures.F0 = 9884.123456789012, a.Figures.Q = 18.0213, a.Figures.Gain = 1.0;
  a.NeededGbwHz = 975.5e6, a.NeedsMoreGbw = true;
  a.PeakGain = 17.17, a.PeakGainHz = 7986.0, a.PeakOutputV = 8.585;
  a.SlewVPerS = 0.43085e6, a.SlewHz = 7986.0;
  a.Impractical = {{"R3", 45.25, TImpracticality::LoadsTheOpAmp},
                   {"C1b", 3.9e-12, TImpracticality::NearCin}};
  TSectionDemand b;
  b.Section = 1;
  b.Figures.F0 = 1592.0, b.Figures.FirstOrder = true, b.Figures.Gain = 2.0;
  b.NeededGbwHz = INFINITY;
  b.Clips = true;
  d.Sections = {a, b};
  return d;
}

TEST(OpAmpDemandsCsv, RowPerSectionWithLevelAndSupply) {
  SetDecimalSeparatorForTesting(',');
  const std::vector<std::string> lines = CsvLines(OpAmpDemandsCsvText(Demands()));
  SetDecimalSeparatorForTesting('.');
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0],
            "section,f0_hz,q,gain,gbw_needed_hz,gbw_in_use_hz,peak_gain,peak_gain_hz,"
            "peak_output_v,slew_v_per_us,slew_hz,clips,impractical");
  const std::vector<std::string> a = CsvFields(lines[1]);
  ASSERT_EQ(a.size(), 13u);
  EXPECT_EQ(a[0], "0");
  EXPECT_EQ(std::strtod(a[1].c_str(), nullptr), 9884.123456789012);
  EXPECT_EQ(std::strtod(a[4].c_str(), nullptr), 975.5e6);
  EXPECT_EQ(std::strtod(a[5].c_str(), nullptr), 1e6);
  EXPECT_EQ(std::strtod(a[9].c_str(), nullptr), 0.43085);  // V/us
  EXPECT_EQ(a[11], "0");
  EXPECT_EQ(a[12], "R3=45.25 C1b=3.8999999999999999e-12");
  const std::vector<std::string> b = CsvFields(lines[2]);
  EXPECT_EQ(b[2], "0");
  EXPECT_EQ(b[4], "inf");
  EXPECT_EQ(b[11], "1");
  EXPECT_EQ(b[12], "");
  EXPECT_EQ(lines[3], "# input_level_v_peak,0.5");
  EXPECT_EQ(lines[4], "# supply_v,12");
  EXPECT_EQ(lines[5], "# swing_v,10.5");
}

TEST(OpAmpDemandsCsv, IdealOpAmpAndNoSolution) {
  TOpAmpDemands d = Demands();
  d.GbwInUseHz = INFINITY;
  d.Valid = false;
  const std::vector<std::string> lines = CsvLines(OpAmpDemandsCsvText(d));
  EXPECT_EQ(CsvFields(lines[1])[5], "");
  EXPECT_EQ(lines.back(), "# no_solution");
}

}  // namespace
