// Texts and colours of the mouse read-out in both modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "plot/ReadOut.h"

namespace {

struct Want {
  std::string text;
  int r, g, b;
};

class ReadOut : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparatorForTesting('.');
    s.PlotLeft = 60;
    s.PlotRight = 460;
    s.PlotTop = 240;
    s.PlotBottom = 640;
    s.PlotWidth = 400;
    s.PlotHeight = 400;
    s.PlotTopDb = 10;
    s.PlotTopGd = 1e-3;
    s.PulseTimeStep = 1e-5;
    for (int k = 0; k < NUM_GRID_POINTS; ++k) {
      freq[k] = 1000.0 * (k + 1);
      const bool stop = k >= 800;  // stop band from point 800 on
      magDb[k] = stop ? -45.0 : -0.25;
      magLin[k] = 9.0 * 0.5 - 9.0;  // |H| = 0.5
      phase[k] = stop ? NOT_PLOTTED : -12.34;
      hilbert[k] = stop ? NOT_PLOTTED : 3.21;
      gd[k] = stop ? NOT_PLOTTED : 1.5e-3;
    }
    ASSERT_TRUE(AllocateDesignBuffers(s));
    std::copy(freq.begin(), freq.end(), s.Freq.get());
    std::copy(magDb.begin(), magDb.end(), s.MagDb.get());
    std::copy(magLin.begin(), magLin.end(), s.MagLin.get());
    std::copy(phase.begin(), phase.end(), s.Phase.get());
    std::copy(hilbert.begin(), hilbert.end(), s.HilbertPhase.get());
    std::copy(gd.begin(), gd.end(), s.GroupDelay.get());
  }
  void TearDown() override { SetDecimalSeparatorForTesting(0); }

  static TReadOutView View(bool graph) {
    TReadOutView v;
    v.PlotMag = true;
    v.PlotPhase = true;
    v.PlotGD = true;
    v.GraphPosition = graph;
    return v;
  }

  void Expect(const TReadOutView& v, int x, int y, const std::vector<Want>& want) {
    const std::vector<TReadOutPiece> got = ReadOutPieces(s, v, x, y);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].Text, want[i].text) << i;
      EXPECT_EQ(got[i].R, want[i].r) << i;
      EXPECT_EQ(got[i].G, want[i].g) << i;
      EXPECT_EQ(got[i].B, want[i].b) << i;
    }
  }

  TDesignState s;
  std::vector<double> freq = std::vector<double>(NUM_GRID_POINTS);
  std::vector<double> magDb = freq, magLin = freq, phase = freq, hilbert = freq, gd = freq;
};

TEST_F(ReadOut, GraphPositionAtTopBottomAndRightEdge) {
  const TReadOutView v = View(true);
  SCOPED_TRACE("top left");
  Expect(v, 60, 240,
         {{"f = 1.00 kHz   ", 68, 68, 68},
          {"Mag = 10.0 dB     ", 255, 0, 0},
          {"Phase = 180.0 deg    ", 0, 0, 255},
          {"GD = 1.00 ms", 0, 96, 0}});
  SCOPED_TRACE("bottom");
  Expect(v, 60, 640,
         {{"f = 1.00 kHz   ", 68, 68, 68},
          {"Mag = -90.0 dB     ", 255, 0, 0},
          {"Phase = -180.0 deg    ", 0, 0, 255},
          {"GD = 0.00 s", 0, 96, 0}});
  SCOPED_TRACE("right edge: k = 1024 is clamped to the last point");
  EXPECT_EQ(ReadOutIndex(s, 460), 1023);
  Expect(v, 460, 440,
         {{"f = 1.02 MHz   ", 68, 68, 68},
          {"Mag = -40.0 dB     ", 255, 0, 0},
          {"Phase = 0.0 deg    ", 0, 0, 255},
          {"GD = 500 us", 0, 96, 0}});
}

TEST_F(ReadOut, GraphPositionMagnitudeScales) {
  TReadOutView v;
  v.PlotMag = false;
  v.PlotMag1dB = true;
  v.GraphPosition = true;
  SCOPED_TRACE("1 dB/division alone, dark red");
  Expect(v, 100, 240, {{"f = 103 kHz   ", 68, 68, 68}, {"Mag = 1.0 dB     ", 128, 0, 0}});
  Expect(v, 100, 640, {{"f = 103 kHz   ", 68, 68, 68}, {"Mag = -9.0 dB     ", 128, 0, 0}});
  SCOPED_TRACE("linear: 10/9 at the top, 0 at the bottom");
  v.LinearMag = true;
  Expect(v, 100, 240, {{"f = 103 kHz   ", 68, 68, 68}, {"Mag = 1.111     ", 128, 0, 0}});
  Expect(v, 100, 640, {{"f = 103 kHz   ", 68, 68, 68}, {"Mag = 0.000     ", 128, 0, 0}});
}

TEST_F(ReadOut, ValueAtFrequencyInPassAndStopBand) {
  TReadOutView v = View(false);
  // x = 60 + 100 -> k = 256, in the pass band; the height does not matter.
  SCOPED_TRACE("pass band");
  Expect(v, 160, 300,
         {{"f = 257 kHz   ", 68, 68, 68},
          {"-0.25 dB    ", 255, 0, 0},
          {"-12.3 deg    ", 0, 0, 255},
          {"Delay = 1.50 ms    ", 0, 96, 0}});
  SCOPED_TRACE("stop band: only frequency and magnitude");
  Expect(v, 400, 600, {{"f = 871 kHz   ", 68, 68, 68}, {"-45.00 dB    ", 255, 0, 0}});
  SCOPED_TRACE("linear magnitude and Hilbert phase");
  v.LinearMag = true;
  v.HilbertPhase = true;
  Expect(v, 160, 300,
         {{"f = 257 kHz   ", 68, 68, 68},
          {"0.5000    ", 255, 0, 0},
          {"3.2 deg    ", 0, 0, 255},
          {"Delay = 1.50 ms    ", 0, 96, 0}});
}

// With the pass's first point below the sweep's start (off the axis), the left
// edge reads the first point on the axis; the pulse time still starts at 0.
TEST_F(ReadOut, LeftEdgeNamesOnlyAFrequencyOnTheAxis) {
  s.FStart = 1500.0;  // freq[0] = 1 kHz lies below it, freq[1] = 2 kHz on it
  s.MagDb[0] = -90.0;
  TReadOutView v = View(false);
  v.PlotPulse = true;
  Expect(v, 60, 300,
         {{"f = 2.00 kHz   ", 68, 68, 68},
          {"-0.25 dB    ", 255, 0, 0},
          {"-12.3 deg    ", 0, 0, 255},
          {"Delay = 1.50 ms    ", 0, 96, 0},
          {"    t = 0.00 s     ", 255, 128, 0}});
  s.MagDb[1] = -7.5;
  Expect(v, 60, 300,
         {{"f = 2.00 kHz   ", 68, 68, 68},
          {"-7.50 dB    ", 255, 0, 0},
          {"-12.3 deg    ", 0, 0, 255},
          {"Delay = 1.50 ms    ", 0, 96, 0},
          {"    t = 0.00 s     ", 255, 128, 0}});
}

TEST_F(ReadOut, OnlySqPulseShowsTheTimeAlone) {
  TReadOutView v;
  v.PlotMag = false;
  v.PlotPulse = true;
  // x = 260 -> k = 512, t = 512 * 10 us.
  Expect(v, 260, 400, {{"    t = 5.12 ms     ", 255, 128, 0}});
}

TEST_F(ReadOut, OutsideThePlotNothingButTheTitle) {
  const TReadOutView v = View(true);
  for (auto [x, y] : {std::pair{59, 300}, {461, 300}, {100, 239}, {100, 641}, {0, 0}})
    EXPECT_TRUE(ReadOutPieces(s, v, x, y).empty()) << x << "," << y;
  EXPECT_TRUE(InsidePlot(s, 460, 640));
}

TEST_F(ReadOut, WindowTooSmallForAPlotReadsNothing) {
  // A collapsed rectangle: the pointer can sit on it, but there is no scale.
  s.PlotRight = s.PlotLeft;
  s.PlotWidth = 0;
  EXPECT_TRUE(ReadOutPieces(s, View(true), s.PlotLeft, 300).empty());
  s.PlotRight = 460, s.PlotWidth = 400;
  s.PlotBottom = s.PlotTop;
  s.PlotHeight = 0;
  EXPECT_TRUE(ReadOutPieces(s, View(false), 100, s.PlotTop).empty());
}

}  // namespace

// The noise density joins the read-out after the group delay, in its trace's
// colour: on the pointer's height in graph position mode, at the pointer's
// frequency otherwise (nothing where the circuit has no solution).
TEST_F(ReadOut, NoiseAtThePointer) {
  s.PlotTopNoise = 25.0;
  s.NoiseDensity.assign(NUM_GRID_POINTS, 12.5);
  s.NoiseDensity[900] = NOT_PLOTTED;
  TReadOutView v;
  v.PlotMag = false;
  v.PlotNoise = true;
  v.GraphPosition = true;
  // y = 320: a fifth down from the top, 0.8 x 25 nV.
  Expect(v, 160, 320,
         {{"f = 257 kHz   ", 68, 68, 68}, {"    Noise = 20.0 nV/\u221AHz    ", 160, 0, 160}});
  v.PlotGD = true;
  Expect(v, 160, 640,
         {{"f = 257 kHz   ", 68, 68, 68},
          {"GD = 0.00 s", 0, 96, 0},
          {"    Noise = 0.00 V/\u221AHz    ", 160, 0, 160}});
  v.GraphPosition = false;
  Expect(v, 160, 340,
         {{"f = 257 kHz   ", 68, 68, 68},
          {"Delay = 1.50 ms    ", 0, 96, 0},
          {"Noise = 12.5 nV/\u221AHz    ", 160, 0, 160}});
  // x = 412 -> k = 901 .. the point without a value reads nothing.
  s.NoiseDensity[901] = NOT_PLOTTED;
  Expect(v, 412, 340, {{"f = 902 kHz   ", 68, 68, 68}});
  // Off, the read-out is what it was.
  v.PlotNoise = false;
  Expect(v, 160, 340, {{"f = 257 kHz   ", 68, 68, 68}, {"Delay = 1.50 ms    ", 0, 96, 0}});
}
