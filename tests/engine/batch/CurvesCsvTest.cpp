#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "CsvTestText.h"
#include "core/Initializevars.h"
#include "io/CurvesCsv.h"

namespace {

struct CurveFixture {
  TDesignState s;
  CurveFixture() {
    AllocateDesignBuffers(s);
    std::fill_n(s.Pulse.get(), CURVE_BUFFER_SIZE, 0.0);
    for (int k = 0; k < NUM_GRID_POINTS; ++k) {
      s.Freq[k] = 500.0 * (1 + k / 3.0);
      s.MagDb[k] = -0.1 * k;
      s.MagLin[k] = 1.0 / (1 + k);
      s.Phase[k] = -0.3 * k;
      s.HilbertPhase[k] = 0.01 * k;
      s.GroupDelay[k] = 1e-4 / (1 + k);
      s.Pulse[k] = 0.2;
      // |H| = 5 / 2^(k % 40), exactly.
      s.Response[k] = Complex(3.0, 4.0) * std::ldexp(1.0, -(k % 40));
    }
    s.PulseTimeStep = 5e-6;
    s.PlotTopGd = 1.3e-3;
  }
};

}  // namespace

TEST(CurvesCsv, ShapeHeaderRowsAndTrailer) {
  CurveFixture f;
  auto lines = CsvLines(CurvesCsvText(f.s));
  ASSERT_EQ(lines.size(), 1u + NUM_GRID_POINTS + 2u);
  EXPECT_EQ(lines[0],
            "index,freq_hz,mag_db,mag_lin,phase_deg,hilbert_phase_deg,group_delay_s,pulse");
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    auto fields = CsvFields(lines[1 + k]);
    ASSERT_EQ(fields.size(), 8u) << "row " << k;
    EXPECT_EQ(fields[0], std::to_string(k));
  }
  EXPECT_EQ(lines[1 + NUM_GRID_POINTS], "# pulse_time_step_s,5.0000000000000004e-06");
  EXPECT_EQ(lines[2 + NUM_GRID_POINTS], "# plot_top_gd_s,0.0012999999999999999");
}

TEST(CurvesCsv, NumbersReadBackExactly) {
  CurveFixture f;
  auto lines = CsvLines(CurvesCsvText(f.s));
  for (int k : {0, 1, 511, 1023}) {
    auto fields = CsvFields(lines[1 + k]);
    EXPECT_EQ(std::strtod(fields[1].c_str(), nullptr), f.s.Freq[k]);
    // |H| itself, not the plot's 9 (|H| - 1) for its 1 dB grid.
    EXPECT_EQ(std::strtod(fields[3].c_str(), nullptr), std::ldexp(5.0, -(k % 40))) << k;
    EXPECT_EQ(std::strtod(fields[6].c_str(), nullptr), f.s.GroupDelay[k]);
  }
}

TEST(CurvesCsv, NotPlottedPointsAreEmptyFields) {
  CurveFixture f;
  f.s.Phase[7] = NOT_PLOTTED;
  f.s.GroupDelay[7] = NOT_PLOTTED;
  f.s.HilbertPhase[8] = NOT_PLOTTED;
  f.s.Phase[9] = NOT_PLOTTED * 1.0000001;  // not the marker: printed
  auto lines = CsvLines(CurvesCsvText(f.s));
  auto row7 = CsvFields(lines[1 + 7]);
  EXPECT_EQ(row7[4], "");
  EXPECT_EQ(row7[6], "");
  EXPECT_NE(row7[5], "");
  EXPECT_EQ(CsvFields(lines[1 + 8])[5], "");
  EXPECT_NE(CsvFields(lines[1 + 9])[4], "");
}

