// Plot rectangle, trace pixels and polyline steps, grid positions and titles.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/DesignCurves.h"
#include "core/Formatfunctions.h"
#include "core/FrequencyGrid.h"
#include "plot/PlotGeometry.h"

namespace {

// The main window's panels end at y = 205; the listing column is 130 wide.
TPlotLayoutInput Layout(int width, int height, bool mag, bool phase, bool gd) {
  TPlotLayoutInput in;
  in.ClientWidth = width;
  in.ClientHeight = height;
  in.MemoWidth = 130;
  in.FreqPanelBottom = 205;
  in.PlotMag = mag;
  in.PlotPhase = phase;
  in.PlotGD = gd;
  return in;
}

// In the 800 pixel wide window, right is 800 - 130 - 20 = 650, less 30 for the phase labels, and
// top is 205 + 35 = 240. Magnitude and group delay together move left from 60 to 80; either one
// alone does not.
struct LayoutCase {
  const char* name;
  TPlotLayoutInput in;
  int left, right, top, bottom;
};

TEST(PlotRect, FollowsTheWindowAndTheLabelColumns) {
  const LayoutCase cases[] = {
      // 670 - 30 - 240 = 400 is already a multiple of 10 and grows to 410.
      {"height 400 grows to 410", Layout(800, 670, true, false, false), 60, 650, 240, 650},
      {"height 395 rounds up to 400", Layout(800, 665, true, false, false), 60, 650, 240, 640},
      {"height 401 rounds up to 410", Layout(800, 671, true, false, false), 60, 650, 240, 650},
      {"phase labels take 30 pixels", Layout(800, 665, true, true, false), 60, 620, 240, 640},
      {"magnitude and group delay: two columns", Layout(800, 665, true, false, true), 80, 650, 240,
       640},
      {"group delay alone: one column", Layout(800, 665, false, false, true), 60, 650, 240, 640},
      {"all three", Layout(800, 665, true, true, true), 80, 620, 240, 640},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDesignState s;
    LayoutPlotRect(s, c.in);
    EXPECT_EQ(s.PlotLeft, c.left);
    EXPECT_EQ(s.PlotRight, c.right);
    EXPECT_EQ(s.PlotTop, c.top);
    EXPECT_EQ(s.PlotBottom, c.bottom);
    EXPECT_EQ(s.PlotWidth, c.right - c.left);
    EXPECT_EQ(s.PlotHeight, c.bottom - c.top);
    // A multiple of 10 lets the ten divisions of the plot land on whole pixels.
    EXPECT_EQ(s.PlotHeight % 10, 0);
  }
}

// A 400-pixel plot at y 240..640, x 60..460.
class PlotPixels : public ::testing::Test {
 protected:
  // Each of the ten divisions is 40 pixels high, so the 10 dB axis runs at 4 pixels per dB from 10
  // dB at the top, and the 1 dB axis at 40 pixels per dB from 1 dB. The rectangle is set by hand,
  // so these tests do not depend on LayoutPlotRect.
  void SetUp() override {
    s.PlotLeft = 60;
    s.PlotRight = 460;
    s.PlotTop = 240;
    s.PlotBottom = 640;
    s.PlotWidth = 400;
    s.PlotHeight = 400;
    s.PlotTopDb = 10;
    s.PlotTopGd = 1e-3;
  }
  TDesignState s;
};

// TraceY may leave the frame; ClampedTraceY brings the pixel back to 240..640. For example -100 dB
// is 110 dB below the top, 240 + 110 * 4 = 680, clamped to 640. The 1 dB axis has its upper limit
// at 230 instead, so 1.2 dB at 240 - 0.2 * 40 = 232 passes and 1.5 dB at 220 is held at 230. Pulse
// and group delay are measured up from the bottom: 0.2 gives 640 - 0.2 * 400 = 560.
TEST_F(PlotPixels, ValueToPixelPerKindWithClamps) {
  struct Case {
    const char* name;
    TraceKind kind;
    double v;
    int y, clamped;
  } cases[] = {
      {"0 dB on the first 10 dB line", KindMag10dB, 0.0, 280, 280},
      {"-100 dB below the frame", KindMag10dB, -100.0, 680, 640},
      {"+20 dB above the frame", KindMag10dB, 20.0, 200, 240},
      {"1 dB axis: top value", KindMag1dB, 1.0, 240, 240},
      {"1 dB axis: 0.2 dB above the top stays", KindMag1dB, 1.2, 232, 232},
      {"1 dB axis: 0.5 dB above rises only 10 pixels", KindMag1dB, 1.5, 220, 230},
      {"1 dB axis: far below", KindMag1dB, -20.0, 1080, 640},
      {"phase +180 at the top", KindPhase, 180.0, 240, 240},
      {"phase 0 in the middle", KindPhase, 0.0, 440, 440},
      {"phase -180 at the bottom", KindPhase, -180.0, 640, 640},
      {"half the delay scale", KindGroupDelay, 0.5e-3, 440, 440},
      {"delay above the scale", KindGroupDelay, 3e-3, -560, 240},
      {"pulse rest level 0.2", KindPulse, 0.2, 560, 560},
      {"negative pulse", KindPulse, -0.1, 680, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TraceY(s, c.kind, c.v), c.y);
    EXPECT_EQ(ClampedTraceY(s, c.kind, c.v), c.clamped);
  }
}

TEST_F(PlotPixels, NotPlottedStretchLeavesAGapAndRestartsWithAMove) {
  std::vector<double> v(30, 45.0);
  for (int i = 10; i < 20; ++i) v[i] = NOT_PLOTTED;
  for (TraceKind kind : {KindPhase, KindGroupDelay}) {
    SCOPED_TRACE(kind);
    // With a scale of 100 the value 45 lies inside the plot for the group delay too; the fixture's
    // 1e-3 would clamp it.
    s.PlotTopGd = 100.0;
    const std::vector<TTraceStep> st = TraceSteps(s, v.data(), 30, false, kind);
    ASSERT_EQ(st.size(), 30u);
    EXPECT_TRUE(st[0].MoveOnly);
    EXPECT_EQ(st[0].X, 60);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(st[i].Pen, TRACE_PEN_SOLID) << i;
    for (int i = 10; i < 20; ++i) EXPECT_EQ(st[i].Pen, TRACE_PEN_CLEAR) << i;
    // The first point after the gap only moves the pen; a drawn step would join it to the gap's
    // last position.
    EXPECT_TRUE(st[20].MoveOnly);
    for (int i = 21; i < 30; ++i) {
      EXPECT_EQ(st[i].Pen, TRACE_PEN_SOLID) << i;
      EXPECT_FALSE(st[i].MoveOnly) << i;
    }
  }
  // Magnitude has no gaps: the marker is an ordinary (tiny) value there.
  const std::vector<TTraceStep> mag = TraceSteps(s, v.data(), 30, false, KindMag10dB);
  for (int i = 1; i < 30; ++i) EXPECT_FALSE(mag[i].MoveOnly || mag[i].Pen != TRACE_PEN_SOLID);
}

TEST_F(PlotPixels, ReferenceDashesFourPointsOnFourOffAndDashedPenWhenSteep) {
  // 1024 points over 400 pixels: neighbours are well under 6 pixels apart.
  std::vector<double> flat(1024, 0.0);
  const std::vector<TTraceStep> st = TraceSteps(s, flat.data(), 1024, true, KindMag10dB);
  for (int i = 1; i < 1024; ++i) {
    // Points 1 to 3 are clear, 4 to 7 solid, 8 to 11 clear and so on. Point 0 has no step leading
    // to it.
    const TracePen want = (i / 4) % 2 == 0 ? TRACE_PEN_CLEAR : TRACE_PEN_SOLID;
    ASSERT_EQ(st[i].Pen, want) << i;
  }
  EXPECT_EQ(st[1023].X, 60 + 400 * 1023 / 1024 + 1);  // NearestInt(399.6) = 400 -> 460

  // Alternating +-180 degrees: every step is 400 pixels tall.
  std::vector<double> steep(16);
  // The 16 points are also 25 pixels apart in x, so four points off would leave holes of about 100
  // pixels; the dashed pen replaces that pattern.
  for (int i = 0; i < 16; ++i) steep[i] = i % 2 ? 180.0 : -180.0;
  const std::vector<TTraceStep> d = TraceSteps(s, steep.data(), 16, true, KindPhase);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(d[i].Pen, TRACE_PEN_DASHED) << i;

  // A current (solid) trace never dashes.
  const std::vector<TTraceStep> solid = TraceSteps(s, steep.data(), 16, false, KindPhase);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(solid[i].Pen, TRACE_PEN_SOLID) << i;
}

// One value gives two heights: 1.5 dB lies at 220, the first point is held at the frame top 240,
// and the next may rise to the 1 dB axis limit of 230.
TEST_F(PlotPixels, FirstPointIsHeldInsideTheFrameEvenOnThe1dBAxis) {
  const double v[2] = {1.5, 1.5};
  const std::vector<TTraceStep> st = TraceSteps(s, v, 2, false, KindMag1dB);
  EXPECT_EQ(st[0].Y, 240);
  EXPECT_EQ(st[1].Y, 230);
}

// Every point at the x of its own grid index; the pass's first point, a
// decade below the second, is left out rather than drawn at the left frame
// (where it made a vertical line on every high pass). The dash pattern keeps
// counting grid points.
TEST_F(PlotPixels, PointsBeforeTheFirstOnTheAxisAreLeftOut) {
  std::vector<double> v(1024, -53.0);
  v[0] = -90.0;  // a decade lower on a high-pass slope
  const std::vector<TTraceStep> all = TraceSteps(s, v.data(), 1024, true, KindMag10dB);
  // The last argument is the first index to draw. Leaving out point 0 shifts the list by one, so
  // st[i] is compared with all[i + 1] below; equal pens show that the dashes count grid indices
  // and not list positions.
  const std::vector<TTraceStep> st = TraceSteps(s, v.data(), 1024, true, KindMag10dB, 1);
  ASSERT_EQ(all.size(), 1024u);
  ASSERT_EQ(st.size(), 1023u);
  EXPECT_EQ(all[0].X, 60);
  EXPECT_TRUE(st[0].MoveOnly);
  EXPECT_EQ(st[0].X, 60 + 0);  // NearestInt(400 / 1024) = 0
  EXPECT_EQ(st[0].Y, TraceY(s, KindMag10dB, -53.0));
  for (size_t i = 1; i < st.size(); ++i) {
    ASSERT_EQ(st[i].X, all[i + 1].X) << i;
    ASSERT_EQ(st[i].Y, TraceY(s, KindMag10dB, -53.0)) << i;
    ASSERT_EQ(st[i].Pen, all[i + 1].Pen) << i;
  }
  // On a wider plot the first drawn point sits one step in.
  s.PlotWidth = 2048;
  // One grid step is now 2048 / 1024 = 2 pixels, so index 1 lies at 60 + 2. Starting at 1024, the
  // number of points, leaves nothing to draw.
  EXPECT_EQ(TraceSteps(s, v.data(), 1024, false, KindMag10dB, 1)[0].X, 62);
  EXPECT_TRUE(TraceSteps(s, v.data(), 1024, false, KindMag10dB, 1024).empty());
}

TEST(FirstPointOnAxis, ThePassGridStartsAtItsSecondPoint) {
  TDesignState s;
  ASSERT_TRUE(s.Freq.Allocate());
  struct Case {
    int sweep;
    double f0;
    int first;
  } cases[] = {{SWEEP_ONE_DECADE, 5000, 1},
               {SWEEP_TWO_DECADES, 1e6, 1},
               {SWEEP_THREE_OCTAVES, 50, 1},
               {SWEEP_LINEAR, 1000, 1},
               {SWEEP_LINEAR, 100000, 0}};  // 0.1 x 196 Hz lies above the 1 Hz start
  for (const Case& c : cases) {
    s.SweepType = c.sweep;
    s.Design.F0 = c.f0;
    BuildFrequencyGrid(s);
    EXPECT_EQ(FirstPointOnAxis(s.Freq, NUM_GRID_POINTS, s.FStart), c.first)
        << c.sweep << " " << c.f0;
  }
}

TEST_F(PlotPixels, BlackZeroDbLineFollowsPlotTopDb) {
  struct Case {
    double topDb;
    bool mag;
    int blackLine;  // -1: none
  } cases[] = {{10, true, 1}, {30, true, 3},   {0, true, -1},
               {90, true, 9}, {10, false, -1}, {15, true, -1}};
  for (const Case& c : cases) {
    s.PlotTopDb = c.topDb;
    int found = -1;
    for (int i = 1; i <= 9; ++i)
      if (IsZeroDbGridLine(s, i, c.mag)) found = i;
    EXPECT_EQ(found, c.blackLine) << c.topDb << " " << c.mag;
  }
  EXPECT_EQ(GridLineY(s, 1), 280);
  EXPECT_EQ(GridLineY(s, 10), 640);
}

// The linear sweep gets only the nine inner lines, while the octave lists spelled out here begin
// on the left frame at 60 and leave out the right one at 460. Their lines are evenly spaced: four
// lines over 400 pixels are 100 apart.
TEST_F(PlotPixels, VerticalGridPerSweep) {
  EXPECT_EQ(VerticalGridX(s, SWEEP_LINEAR),
            (std::vector<int>{100, 140, 180, 220, 260, 300, 340, 380, 420}));
  EXPECT_EQ(VerticalGridX(s, SWEEP_HALF_OCTAVE), (std::vector<int>{60, 260}));
  EXPECT_EQ(VerticalGridX(s, SWEEP_TWO_OCTAVES), (std::vector<int>{60, 160, 260, 360}));
  EXPECT_EQ(VerticalGridX(s, SWEEP_THREE_OCTAVES).size(), 6u);
  // One decade each side: 1..9 in two 200-pixel cycles, log10(2) * 200 = 60.2.
  const std::vector<int> dec = VerticalGridX(s, SWEEP_ONE_DECADE);
  ASSERT_EQ(dec.size(), 18u);
  EXPECT_EQ(dec[0], 60);
  EXPECT_EQ(dec[1], 120);
  // The offset is cut to 190 and not rounded to 191.
  EXPECT_EQ(dec[8], 60 + 190);  // log10(9) * 200 = 190.8
  EXPECT_EQ(dec[9], 260);
  const std::vector<int> two = VerticalGridX(s, SWEEP_TWO_DECADES);
  ASSERT_EQ(two.size(), 36u);
  // Four cycles of 100 pixels hold nine lines each, so index 27 opens the fourth at 60 + 3 * 100.
  EXPECT_EQ(two[27], 360);
  EXPECT_EQ(two[28], 360 + 30);  // log10(2) * 100 = 30.1
}

TEST(PlotTitles, PolesAndFamily) {
  EXPECT_EQ(PlotTitleText(3, BUTTERWORTH), "3 Pole Butterworth");
  EXPECT_EQ(PlotTitleText(10, ADJ_GAUSS), "10 Pole Adj Gauss");
  EXPECT_EQ(PlotTitleText(1, GAUSS), "1 Pole Gaussian");
  // Ordered by enum value, since the loop uses t for both; a new response type needs its name
  // here, or the loop reads past the end of the array.
  const char* families[] = {"Butterworth", "Chebyshev", "Papoulis",
                            "Bessel",      "Gaussian",  "Adj Gauss"};
  for (int t = 0; t < NUM_RESPONSE_TYPES; ++t)
    EXPECT_EQ(ResponseFamilyText(static_cast<ResponseType>(t)), families[t]);
  EXPECT_EQ(ResponseFamilyText(static_cast<ResponseType>(9)), "");
}

TEST(ScaleBoxTexts, HundredthToHundredTimesTheAutomaticScale) {
  const TScaleBoxTexts t = ScaleBoxRangeTexts(0.5);
  EXPECT_EQ(t.Min, "5.0E-3");
  EXPECT_EQ(t.Def, "0.5");
  EXPECT_EQ(t.Max, "50.0");
  EXPECT_EQ(ScaleBoxAutoText(1.3e-3), "1.3E-3");
}

}  // namespace

// The noise axis takes its own column right of the plot (beside the phase
// labels when both show); its trace reads like the group delay, from 0 at the
// bottom to PlotTopNoise at the top.
TEST(NoiseAxis, ColumnAndPixels) {
  // Both layouts start from the same input, so the difference is the noise column alone, taken
  // from the right side only.
  for (bool phase : {false, true}) {
    SCOPED_TRACE(phase);
    TPlotLayoutInput in = Layout(800, 665, true, phase, false);
    TDesignState without;
    LayoutPlotRect(without, in);
    in.PlotNoise = true;
    TDesignState s;
    LayoutPlotRect(s, in);
    EXPECT_EQ(s.PlotRight, without.PlotRight - NOISE_AXIS_WIDTH);
    EXPECT_EQ(s.PlotLeft, without.PlotLeft);
    EXPECT_EQ(s.PlotBottom, without.PlotBottom);
  }
  TDesignState s;
  s.PlotTop = 240;
  s.PlotBottom = 640;
  s.PlotHeight = 400;
  s.PlotTopNoise = 25.0;
  EXPECT_EQ(TraceY(s, KindNoise, 25.0), 240);
  EXPECT_EQ(TraceY(s, KindNoise, 10.0), 480);
  EXPECT_EQ(ClampedTraceY(s, KindNoise, 30.0), 240);
  // Clamping puts the marker on the bottom line, so a gap in the trace has to come from the pen in
  // TraceSteps and not from the height.
  EXPECT_EQ(ClampedTraceY(s, KindNoise, NOT_PLOTTED), 640);
}

// The top is the next of 1, 2, 2.5, 5 and 10 times a power of ten, and a value already on such a
// step keeps it: 10 stays 10, 10.01 goes to 20. Labels fall by a tenth of the top, and the top's
// own label already has the decimals the steps need: 25.0 because the next is 22.5, but 20 because
// the next is 18.
TEST(NoiseAxis, TopIsTheNextRoundValueAndLabelsShowTheSteps) {
  SetDecimalSeparatorForTesting('.');
  struct Case {
    double largest, top;
    const char* label0;
    const char* label1;
  } cases[] = {
      {10.0, 10.0, "10", "9"},        {10.01, 20.0, "20", "18"}, {20.5, 25.0, "25.0", "22.5"},
      {25.0, 25.0, "25.0", "22.5"},   {26.0, 50.0, "50", "45"},  {51.0, 100.0, "100", "90"},
      {0.31, 0.5, "0.50", "0.45"},    {1.9, 2.0, "2.0", "1.8"},  {240.0, 250.0, "250", "225"},
      {4.0e3, 5.0e3, "5000", "4500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.largest);
    // The largest density at a point on the axis; the one before it (off the
    // axis) and the gaps do not count.
    std::vector<double> d = {1e6, NOT_PLOTTED, 0.5 * c.largest, c.largest, 0.0};
    EXPECT_DOUBLE_EQ(NoiseAxisTop(d.data(), 1, int(d.size())), c.top);
    EXPECT_EQ(NoiseAxisLabelText(c.top, 0), c.label0);
    EXPECT_EQ(NoiseAxisLabelText(c.top, 1), c.label1);
    // The number of decimals varies, so the lowest label is only checked to be zero in any form.
    EXPECT_EQ(NoiseAxisLabelText(c.top, 10).find_first_not_of("0."), std::string::npos);
  }
  const std::vector<double> none = {NOT_PLOTTED, 0.0};
  // With nothing to plot, or no data at all, the top falls back to 1, which keeps the scale
  // nonzero.
  EXPECT_DOUBLE_EQ(NoiseAxisTop(none.data(), 0, 2), 1.0);
  EXPECT_DOUBLE_EQ(NoiseAxisTop(nullptr, 0, 0), 1.0);
  SetDecimalSeparatorForTesting(0);
}

TEST_F(PlotPixels, NoiseTraceLeavesAGapWhereThereIsNoSolution) {
  std::vector<double> v(30, 5.0);
  for (int i = 10; i < 20; ++i) v[i] = NOT_PLOTTED;
  s.PlotTopNoise = 10.0;
  const std::vector<TTraceStep> st = TraceSteps(s, v.data(), 30, false, KindNoise);
  ASSERT_EQ(st.size(), 30u);
  // 5 of 10 is half the height: 640 - 200.
  EXPECT_EQ(st[5].Y, 440);
  EXPECT_EQ(st[10].Pen, TRACE_PEN_CLEAR);
  EXPECT_FALSE(st[10].MoveOnly);
  EXPECT_TRUE(st[20].MoveOnly);
  EXPECT_EQ(st[20].Y, 440);
  EXPECT_FALSE(st[21].MoveOnly);
  EXPECT_EQ(st[21].Pen, TRACE_PEN_SOLID);
}
