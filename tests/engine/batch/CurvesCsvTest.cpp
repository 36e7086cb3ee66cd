/*
 * Fills a design state with formulas of the point index k, turns it into CSV text with
 * CurvesCsvText, and takes the text apart with CsvLines and CsvFields. The checks find values by
 * row and column, so the number of lines ahead of the rows matters: one for a plain design, two
 * once the spread holds runs. Numbers are compared for exact equality after strtod, which needs
 * enough printed digits to recover the same double. Points marked NOT_PLOTTED must come out as
 * empty fields, not as numbers.
 */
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
    // Must come first, because the lines below write through the buffers it allocates.
    AllocateDesignBuffers(s);
    // The loop sets the first NUM_GRID_POINTS values; this gives the rest of the pulse buffer a
    // defined value too.
    std::fill_n(s.Pulse.get(), CURVE_BUFFER_SIZE, 0.0);
    for (int k = 0; k < NUM_GRID_POINTS; ++k) {
      // Dividing by 3 gives frequencies with no short decimal form, such as 666.66... at k = 1, so
      // a shortened printout would not read back equal.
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
  // The header, 1024 rows and two trailer lines, 1027 in all.
  ASSERT_EQ(lines.size(), 1u + NUM_GRID_POINTS + 2u);
  EXPECT_EQ(lines[0],
            "index,freq_hz,mag_db,mag_lin,phase_deg,hilbert_phase_deg,group_delay_s,pulse");
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    auto fields = CsvFields(lines[1 + k]);
    ASSERT_EQ(fields.size(), 8u) << "row " << k;
    EXPECT_EQ(fields[0], std::to_string(k));
  }
  // The double nearest to 5e-6, written with 17 significant digits, hence the 4 at the end.
  EXPECT_EQ(lines[1 + NUM_GRID_POINTS], "# pulse_time_step_s,5.0000000000000004e-06");
  EXPECT_EQ(lines[2 + NUM_GRID_POINTS], "# plot_top_gd_s,0.0012999999999999999");
}

TEST(CurvesCsv, NumbersReadBackExactly) {
  CurveFixture f;
  auto lines = CsvLines(CurvesCsvText(f.s));
  // The first two rows, one in the middle and the last. At k = 511 the exponent is -(511 % 40) =
  // -31, so mag_lin must read back as 5 / 2^31.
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
  // Row 7 keeps its Hilbert phase: a marker empties its own field and not the neighbours'.
  EXPECT_NE(row7[5], "");
  EXPECT_EQ(CsvFields(lines[1 + 8])[5], "");
  EXPECT_NE(CsvFields(lines[1 + 9])[4], "");
}

// After a worst case the rows hold the nominal run, not the last run left in
// the curves, and the spread of the runs shown, whose number comes first.
TEST(CurvesCsv, WorstCaseGivesTheNominalRunAndTheSpread) {
  CurveFixture f;
  TRunSpread& r = f.s.Spread;
  r.Runs = 7;
  struct Column {
    std::vector<double>* values;
    const char* name;
    double first;  // the value at point 0; point k holds first + k
  } columns[] = {{&r.MagDb, "mag_db", -1.5},
                 {&r.MagAbs, "mag_lin", 0.25},
                 {&r.Phase, "phase_deg", -30.5},
                 {&r.HilbertPhase, "hilbert_phase_deg", 12.25},
                 {&r.GroupDelay, "group_delay_s", 1e-3},
                 {&r.MagDbMin, "mag_db_min", -2.5},
                 {&r.MagDbMax, "mag_db_max", -0.5},
                 {&r.PhaseMin, "phase_deg_min", -40.5},
                 {&r.PhaseMax, "phase_deg_max", -20.5},
                 {&r.GroupDelayMin, "group_delay_s_min", 0.5e-3},
                 {&r.GroupDelayMax, "group_delay_s_max", 2e-3}};
  for (Column& c : columns) {
    c.values->resize(NUM_GRID_POINTS);
    // The starting values all differ, so swapped columns would show. They also differ from the
    // fixture's curves: mag_db at point 5 is 3.5 here but -0.5 there.
    for (int k = 0; k < NUM_GRID_POINTS; ++k) (*c.values)[k] = c.first + k;
  }
  // Has to follow the fill loop, which would overwrite the marker. Point 5 is among the rows
  // checked below.
  r.PhaseMin[5] = NOT_PLOTTED;  // no run had a phase there

  auto lines = CsvLines(CurvesCsvText(f.s));
  // The run count stands before the header, so row k is now lines[2 + k].
  ASSERT_EQ(lines.size(), 2u + NUM_GRID_POINTS + 2u);
  EXPECT_EQ(lines[0], "# worst_case_runs,7");
  const std::vector<std::string> header = CsvFields(lines[1]);
  ASSERT_EQ(header.size(), 14u);
  EXPECT_EQ(header[0], "index");
  EXPECT_EQ(header[1], "freq_hz");
  EXPECT_EQ(header[7], "pulse");
  for (int k : {0, 5, 1023}) {
    const std::vector<std::string> fields = CsvFields(lines[2 + k]);
    ASSERT_EQ(fields.size(), 14u) << k;
    EXPECT_EQ(std::strtod(fields[1].c_str(), nullptr), f.s.Freq[k]);
    EXPECT_EQ(std::strtod(fields[7].c_str(), nullptr), f.s.Pulse[k]);
    for (const Column& c : columns) {
      // Columns are found by header name. A missing name gives i = 14, and the ASSERT stops the
      // test before fields[i] is read past its end.
      const size_t i = size_t(std::find(header.begin(), header.end(), c.name) - header.begin());
      ASSERT_LT(i, header.size()) << c.name;
      if ((*c.values)[k] == NOT_PLOTTED) {
        EXPECT_EQ(fields[i], "") << c.name << " " << k;
      } else {
        EXPECT_EQ(std::strtod(fields[i].c_str(), nullptr), c.first + k) << c.name << " " << k;
      }
    }
  }
  EXPECT_EQ(lines[2 + NUM_GRID_POINTS], "# pulse_time_step_s,5.0000000000000004e-06");
}
