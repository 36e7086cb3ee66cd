// Pixels of the rendered plot: the 0 dB line, NOT_PLOTTED gaps, the clamped
// 1 dB trace, the dashed reference, the read-out strip and the scale controls.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <tuple>
#include <vector>

#include "analysis/DesignPass.h"
#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "draw/Plot.h"
#include "plot/PlotGeometry.h"

namespace {

const QRgb BLACK = 0x000000;  // colours without alpha, as Pixel() reads them
const QRgb GREY = 0x808080;

// A design state with its own buffers: a 3-pole Butterworth low pass swept
// over one decade either side of 5 kHz, with a first-order response.
class PlotRender : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparatorForTesting('.');
    ASSERT_TRUE(AllocateDesignBuffers(s));
    std::fill_n(s.Pulse.get(), CURVE_BUFFER_SIZE, 0.0);
    std::fill_n(s.RefPulse.get(), CURVE_BUFFER_SIZE, 0.0);
    freq = s.Freq;
    magDb = s.MagDb;
    refMagDb = s.RefMagDb;
    resp = s.Response;

    s.Design.ResponseType = BUTTERWORTH;
    s.Design.CircuitType = VCVS_LPF;
    TDesignNumbers n;
    n.Poles = 3;
    n.F0Hz = 5000;
    ApplyDesignInputs(DesignInputsOf(n), s);
    s.SweepType = SWEEP_ONE_DECADE;
    // The grid and the response are the fixture's own: a first-order roll-off
    // on a grid that starts at FStart.
    s.FStart = 500;
    s.FStop = 50000;
    s.GdPhaseThresholdDb = -20;
    for (int k = 0; k < NUM_GRID_POINTS; ++k) {
      freq[k] = 500.0 * std::pow(100.0, k / 1024.0);
      resp[k] = 1.0 / Complex(1.0, freq[k] / 5000.0);
    }

    view.ClientWidth = 652;
    view.ClientHeight = 580;
    view.PlotMag = true;
  }
  void TearDown() override { SetDecimalSeparatorForTesting(0); }

  void Frame() {
    TPlotResult r;
    DrawPlotFrame(s, view, canvas, QImage(), r);
  }

  int Count(QRgb colour, const QRect& area) const {
    int n = 0;
    const QRect r = area.intersected(canvas.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if ((canvas.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
  }
  // Pixels of text in colour: antialiased text blends it into the background.
  int Ink(QRgb colour, const QRect& area) const {
    const QColor bg(245, 245, 245), c(colour);
    int n = 0;
    const QRect r = area.intersected(canvas.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor p(canvas.pixel(x, y));
        if (p == bg) continue;
        // p = bg + a (c - bg) for one a in (0, 1] on every channel.
        double a = -1;
        bool blend = true;
        for (auto [pc, cc, bc] :
             {std::tuple{p.red(), c.red(), bg.red()}, std::tuple{p.green(), c.green(), bg.green()},
              std::tuple{p.blue(), c.blue(), bg.blue()}}) {
          if (cc == bc) {
            blend = blend && std::abs(pc - bc) <= 2;
            continue;
          }
          const double ai = double(pc - bc) / (cc - bc);
          if (a < 0) a = ai;
          blend = blend && ai > 0 && ai <= 1.01 && std::abs(ai - a) * std::abs(cc - bc) <= 3;
        }
        if (blend && a > 0.3) ++n;
      }
    return n;
  }
  QRect Columns(int x1, int x2) const { return QRect(QPoint(x1, 0), QPoint(x2, canvas.height())); }
  QRgb Pixel(int x, int y) const { return canvas.pixel(x, y) & 0xFFFFFF; }

  TDesignState s;
  TPlotView view;
  QImage canvas;
  // The state's own buffers, by the names the tests use.
  double *freq = nullptr, *magDb = nullptr, *refMagDb = nullptr;
  Complex* resp = nullptr;
};

TEST(PlotFontTest, ArialIsLiberationSansAt12Pixels) {
  const QFontInfo info(PlotFont());
  EXPECT_EQ(info.family(), "Liberation Sans");
  EXPECT_EQ(info.pixelSize(), 12);
}

TEST_F(PlotRender, ZeroDbLineIsBlackWhereThe10dBAxisHasIt) {
  struct Case {
    double topDb;
    bool mag;
    int blackLine;  // 0: none
  } cases[] = {{10, true, 1}, {30, true, 3}, {10, false, 0}, {15, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "PlotTopDb " << c.topDb << " mag " << c.mag);
    s.PlotTopDb = c.topDb;
    view.PlotMag = c.mag;
    Frame();
    ASSERT_EQ(s.PlotTop, 240);
    ASSERT_EQ(s.PlotHeight, 320);  // 310 rounds up to a multiple of 10
    for (int i = 1; i <= 9; ++i) {
      const int y = s.PlotTop + i * s.PlotHeight / 10;
      // Between two vertical grid lines of the first decade.
      EXPECT_EQ(Pixel(s.PlotLeft + 30, y), i == c.blackLine ? BLACK : GREY) << "line " << i;
      EXPECT_EQ(Pixel(s.PlotLeft + 30, y + 1), qRgb(245, 245, 245) & 0xFFFFFF) << "line " << i;
    }
  }
}

TEST_F(PlotRender, FrameRectangleAndFrequencyLabels) {
  Frame();
  EXPECT_EQ(Pixel(s.PlotLeft, s.PlotTop + 5), BLACK);
  EXPECT_EQ(Pixel(s.PlotRight - 1, s.PlotTop + 5), BLACK);
  EXPECT_EQ(Pixel(s.PlotLeft + 5, s.PlotBottom), BLACK);
  EXPECT_NE(Pixel(s.PlotRight, s.PlotTop + 5), BLACK);
  // Labels below the frame, in black, at both ends and in the middle.
  const int top = s.PlotBottom + 5;
  EXPECT_GT(Ink(BLACK, QRect(s.PlotLeft, top, 40, 14)), 20);
  EXPECT_GT(Ink(BLACK, QRect(s.PlotLeft + s.PlotWidth / 2 - 20, top, 40, 14)), 20);
  EXPECT_GT(Ink(BLACK, QRect(s.PlotRight - 40, top, 40, 14)), 20);
  EXPECT_EQ(Ink(BLACK, QRect(s.PlotLeft + 60, top, 60, 14)), 0);
}

TEST_F(PlotRender, AxisLabelsStayClearOfTheFrame) {
  // A low gain puts the magnitude axis down to -110 dB; phase labels on the right.
  s.PlotTopDb = -20;
  view.PlotPhase = true;
  Frame();
  const QRect leftOfFrame(s.PlotLeft - 2, s.PlotTop - 10, 2, s.PlotHeight + 20);
  EXPECT_EQ(Ink(0xFF0000, leftOfFrame), 0);
  EXPECT_GT(Ink(0xFF0000, QRect(0, s.PlotBottom - 10, s.PlotLeft, 20)), 10);  // "-110"
  const QRect rightOfFrame(s.PlotRight, s.PlotTop - 10, 5, s.PlotHeight + 20);
  EXPECT_EQ(Ink(0x0000FF, rightOfFrame), 0);
}

// Every label beside and below the plot, pinned: for each column its texts
// and where each one's ink lies, against the label drawn alone in the plot's
// font where the column's rule puts it. Outside the plot every pixel must be
// the labels' own, so a text, a step or a place a pixel off shows.
TEST_F(PlotRender, EachAxisLabelReadsItsValueAtItsPlace) {
  struct TPlaced {
    QString text;
    int left, top;
  };
  using TColumn = std::function<std::vector<TPlaced>(const TDesignState&, const QFontMetrics&)>;
  // Labels i = 0 .. 10 beside the horizontal grid lines, tops 5 pixels below
  // their line's y less the text height; x from the text's width.
  auto beside = [](std::vector<QString> texts, std::function<int(const TDesignState&, int)> x) {
    return [texts, x](const TDesignState& st, const QFontMetrics& fm) {
      std::vector<TPlaced> placed;
      for (int i = 0; i <= 10; ++i) {
        const int y = st.PlotTop + i * st.PlotHeight / 10;
        placed.push_back({texts[i], x(st, fm.horizontalAdvance(texts[i])), y - fm.height() + 5});
      }
      return placed;
    };
  };
  const std::vector<QString> delay = {"2.00 ms", "1.80 ms", "1.60 ms", "1.40 ms",
                                      "1.20 ms", "1.00 ms", "800 us",  "600 us",
                                      "400 us",  "200 us",  "0.00 s"};
  const std::vector<QString> mag = {"10",  "0",   "-10", "-20", "-30", "-40",
                                    "-50", "-60", "-70", "-80", "-90"};
  const std::vector<QString> phase = {"180", "144", "108",  "72",   "36",  "0",
                                      "-36", "-72", "-108", "-144", "-180"};
  const std::vector<QString> noise = {"25.0", "22.5", "20.0", "17.5", "15.0", "12.5",
                                      "10.0", "7.5",  "5.0",  "2.5",  "0.0"};
  auto noiseWithUnit = [&](int gap) -> TColumn {
    return [=](const TDesignState& st, const QFontMetrics& fm) {
      auto placed =
          beside(noise, [gap](const TDesignState& t, int) { return t.PlotRight + gap; })(st, fm);
      placed.push_back(
          {QString::fromUtf8("nV/\u221AHz"), placed[0].left, placed[0].top - fm.height()});
      return placed;
    };
  };
  // Start and stop at the ends of the axis, the grid's middle point centred.
  const TColumn frequency = [](const TDesignState& st, const QFontMetrics& fm) {
    const int top = st.PlotBottom + 5, mid = st.PlotLeft + st.PlotWidth / 2;
    const QString start = "500 Hz", middle = "5.00 kHz", stop = "50.0 kHz";
    return std::vector<TPlaced>{
        {start, st.PlotLeft, top},
        {middle, mid - fm.horizontalAdvance(middle) / 2, top},
        {stop, st.PlotLeft + st.PlotWidth - fm.horizontalAdvance(stop), top}};
  };
  // Two layouts: every axis, and the group delay and noise alone.
  struct TLayout {
    const char* name;
    bool mag, phase, delay, noise;
  };
  const TLayout layouts[] = {{"every axis", true, true, true, true},
                             {"delay and noise alone", false, false, true, true}};
  struct Case {
    const char* name;
    int layout;
    QRgb colour;
    TColumn column;
  };
  const Case cases[] = {
      {"delay beside magnitude", 0, 0x006000,
       beside(delay, [](const TDesignState& t, int w) { return t.PlotLeft - 30 - w; })},
      {"magnitude", 0, 0xFF0000,
       beside(mag, [](const TDesignState& t,
                      int w) { return std::min(t.PlotLeft - 22, t.PlotLeft - 3 - w); })},
      {"phase", 0, 0x0000FF,
       beside(phase, [](const TDesignState& t, int) { return t.PlotRight + 6; })},
      {"noise beside phase", 0, 0xA000A0, noiseWithUnit(36)},
      {"frequency", 0, 0x000000, frequency},
      {"delay alone", 1, 0x006000,
       beside(delay, [](const TDesignState& t, int w) { return t.PlotLeft - 8 - w; })},
      {"noise alone", 1, 0xA000A0, noiseWithUnit(6)},
      {"frequency, delay and noise alone", 1, 0x000000, frequency},
  };
  s.PlotTopDb = 10;
  s.PlotTopGd = 2e-3;
  s.PlotTopNoise = 25;
  ASSERT_DOUBLE_EQ(freq[NUM_GRID_POINTS / 2], 5000.0);
  ASSERT_NE(EngFormat(freq[NUM_GRID_POINTS / 2 - 1], 2, "Hz"), "5.00 kHz");
  const QFontMetrics fm(PlotFont());
  const QColor background(245, 245, 245);
  for (int layout = 0; layout < 2; ++layout) {
    const TLayout& lay = layouts[layout];
    SCOPED_TRACE(lay.name);
    view.PlotMag = lay.mag;
    view.PlotPhase = lay.phase;
    view.PlotGD = lay.delay;
    view.PlotNoise = lay.noise;
    Frame();
    const QImage plot = canvas.copy();
    // The same picture with only the labels, each drawn alone where its
    // column's rule puts it.
    QImage alone = plot.copy();
    alone.fill(background);
    std::vector<std::pair<const Case*, TPlaced>> labels;
    {
      QPainter p(&alone);
      p.setFont(PlotFont());
      for (const Case& k : cases) {
        if (k.layout != layout) continue;
        p.setPen(QColor(k.colour));
        for (const TPlaced& l : k.column(s, fm)) {
          p.drawText(l.left, l.top + p.fontMetrics().ascent(), l.text);
          labels.emplace_back(&k, l);
        }
      }
    }
    // The ink of an area: the box of the pixels that are not background.
    auto inkBox = [&](const QImage& image, const QRect& area) {
      QRect b;
      const QRect r = area.intersected(image.rect());
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (QColor(image.pixel(x, y)) != background) b = b.united(QRect(x, y, 1, 1));
      return b;
    };
    for (const auto& [k, l] : labels) {
      SCOPED_TRACE(std::string(k->name) + " \"" + l.text.toStdString() + "\"");
      // The label's own band, a little wider than its text.
      const QRect band(l.left - 4, l.top - 2, fm.horizontalAdvance(l.text) + 8, fm.height() + 4);
      const QRect want = inkBox(alone, band);
      ASSERT_FALSE(want.isEmpty());
      // The ink begins where the rule puts the text, give or take its bearing.
      EXPECT_LE(std::abs(want.left() - l.left), 2);
      EXPECT_EQ(inkBox(plot, band), want);
    }
    // Outside the plot rectangle and its read-out strip every pixel is the
    // labels' own: their texts, their colours, nothing else.
    const QRect inside(QPoint(s.PlotLeft, s.PlotTop - 20), QPoint(s.PlotRight, s.PlotBottom + 1));
    int differing = 0;
    for (int y = 0; y < plot.height(); ++y)
      for (int x = 0; x < plot.width(); ++x)
        if (!inside.contains(x, y) && plot.pixel(x, y) != alone.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(PlotRender, NotPlottedStretchIsAGapWithoutAConnectingLine) {
  Frame();
  std::vector<double> v(NUM_GRID_POINTS);
  for (int i = 0; i < NUM_GRID_POINTS; ++i) v[i] = i < 341 ? 90.0 : i < 683 ? NOT_PLOTTED : -90.0;
  const QColor colour = TraceColour(KindPhase, false);
  DrawTrace(s, canvas, v.data(), NUM_GRID_POINTS, false, colour, KindPhase);
  const QRgb c = colour.rgb();
  const double xs = double(s.PlotWidth) / NUM_GRID_POINTS;
  const int gapStart = s.PlotLeft + int(341 * xs) + 2;
  const int gapEnd = s.PlotLeft + int(682 * xs) - 1;
  EXPECT_GT(Count(c, Columns(s.PlotLeft, gapStart - 3)), 100);
  EXPECT_EQ(Count(c, Columns(gapStart, gapEnd)), 0);
  EXPECT_GT(Count(c, Columns(gapEnd + 3, s.PlotRight)), 100);
  // Both pieces lie on their own rows: +90 and -90 degrees.
  EXPECT_EQ(Pixel(s.PlotLeft + 20, TraceY(s, KindPhase, 90.0)), c & 0xFFFFFF);
  EXPECT_EQ(Pixel(s.PlotRight - 20, TraceY(s, KindPhase, -90.0)), c & 0xFFFFFF);
}

TEST_F(PlotRender, OneDbTraceMayRiseTenPixelsAboveTheFrame) {
  s.PlotTopDb = 10;
  Frame();
  std::vector<double> high(NUM_GRID_POINTS, 1.5);  // 0.5 dB above the top of the 1 dB axis
  const QColor c1 = TraceColour(KindMag1dB, false);
  DrawTrace(s, canvas, high.data(), NUM_GRID_POINTS, false, c1, KindMag1dB);
  EXPECT_EQ(Pixel(s.PlotLeft + 100, s.PlotTop - 10), c1.rgb() & 0xFFFFFF);
  EXPECT_EQ(Count(c1.rgb(), QRect(0, 0, canvas.width(), s.PlotTop - 10)), 0);

  // The 10 dB trace of a value far above the axis stays on the frame's top row.
  std::vector<double> huge(NUM_GRID_POINTS, 80.0);
  const QColor c10 = TraceColour(KindMag10dB, false);
  DrawTrace(s, canvas, huge.data(), NUM_GRID_POINTS, false, c10, KindMag10dB);
  EXPECT_EQ(Pixel(s.PlotLeft + 100, s.PlotTop), c10.rgb() & 0xFFFFFF);
  EXPECT_EQ(Count(c10.rgb(), QRect(s.PlotLeft, 0, s.PlotWidth, s.PlotTop)), 0);
}

TEST_F(PlotRender, ReferenceTraceIsDashed) {
  Frame();
  const QColor ref = TraceColour(KindMag10dB, true);
  std::vector<double> flat(NUM_GRID_POINTS, -45.0);
  DrawTrace(s, canvas, flat.data(), NUM_GRID_POINTS, true, ref, KindMag10dB);
  const int y = TraceY(s, KindMag10dB, -45.0);
  // Close points: four grid points drawn, four left out, so short runs and
  // gaps alternate along the row.
  int runs = 0, drawn = 0, longestRun = 0, longestGap = 0, run = 0, gap = 0;
  for (int x = s.PlotLeft + 1; x < s.PlotRight - 1; ++x) {
    if (Pixel(x, y) == (ref.rgb() & 0xFFFFFF)) {
      if (run == 0) ++runs;
      ++run, ++drawn, gap = 0;
      longestRun = std::max(longestRun, run);
    } else {
      ++gap, run = 0;
      longestGap = std::max(longestGap, gap);
    }
  }
  EXPECT_GT(runs, 100);
  EXPECT_LE(longestRun, 3);
  EXPECT_LE(longestGap, 3);
  EXPECT_NEAR(double(drawn) / (s.PlotWidth - 2), 0.5, 0.15);

  // Steep stretches: long lines with a dashed pen, against the same curve solid.
  std::vector<double> steep(16);
  for (int i = 0; i < 16; ++i) steep[i] = i % 2 ? 170.0 : -170.0;
  QImage solidImage = canvas.copy();
  DrawTrace(s, solidImage, steep.data(), 16, false, QColor(1, 2, 3), KindPhase);
  DrawTrace(s, canvas, steep.data(), 16, true, QColor(1, 2, 3), KindPhase);
  int solidCount = 0, dashedCount = 0;
  for (int yy = 0; yy < canvas.height(); ++yy)
    for (int x = 0; x < canvas.width(); ++x) {
      solidCount += (solidImage.pixel(x, yy) & 0xFFFFFF) == 0x010203;
      dashedCount += (canvas.pixel(x, yy) & 0xFFFFFF) == 0x010203;
    }
  EXPECT_GT(dashedCount, solidCount / 3);
  EXPECT_LT(dashedCount, solidCount * 9 / 10);
}

TEST_F(PlotRender, PlotDesignDerivesCurvesAndReportsTheScaleControls) {
  view.PlotPhase = true;
  view.PlotGD = true;
  view.AutoScale = true;
  TPlotResult r = PlotDesign(s, view, canvas, QImage());
  ASSERT_TRUE(r.Drawn);
  EXPECT_TRUE(r.FrameDrawn);
  EXPECT_EQ(s.PlotLeft, 80);
  EXPECT_EQ(s.PlotRight, 652 - 130 - 20 - 30);
  EXPECT_NEAR(magDb[0], 20 * std::log10(std::abs(resp[0])), 1e-9);
  EXPECT_GT(s.PlotTopGd, 0.0);
  EXPECT_TRUE(r.ScaleBoxTextSet);
  EXPECT_EQ(r.ScaleBoxText, ScaleBoxAutoText(s.PlotTopGd));
  EXPECT_TRUE(r.AutoScaleVisible);
  EXPECT_FALSE(r.ScaleBoxVisible);
  EXPECT_EQ(s.PlotTitle, "3 Pole Butterworth");

  // Manual scale: the box is read against a hundredth and a hundred times the
  // automatic value, and what it gives becomes the scale.
  const double autoScale = s.PlotTopGd;
  view.AutoScale = false;
  TScaleBoxTexts seen;
  view.ReadScaleBox = [&seen](const std::string& lo, const std::string& def,
                              const std::string& hi) {
    seen = {lo, def, hi};
    return 2.5e-3;
  };
  view.ScaleBoxHeight = 20;
  r = PlotDesign(s, view, canvas, QImage());
  EXPECT_FALSE(r.ScaleBoxTextSet);
  EXPECT_TRUE(r.ScaleBoxVisible);
  EXPECT_EQ(r.ScaleBoxGeometry, QRect(1, s.PlotTop - 10, s.PlotLeft - 2, 20));
  EXPECT_EQ(seen.Min, ScaleBoxRangeTexts(autoScale).Min);
  EXPECT_EQ(seen.Max, ScaleBoxRangeTexts(autoScale).Max);
  EXPECT_EQ(s.PlotTopGd, 2.5e-3);
}

TEST_F(PlotRender, LaterWorstCaseRunsDrawOverTheExistingPlot) {
  PlotDesign(s, view, canvas, QImage());
  const QPoint marker(s.PlotLeft + 7, s.PlotBottom - 7);
  canvas.setPixel(marker, qRgb(9, 9, 9));
  for (int k = 0; k < NUM_GRID_POINTS; ++k) resp[k] *= 0.5;  // another run: 6 dB lower
  view.OverlayIndex = 3;
  const TPlotResult r = PlotDesign(s, view, canvas, QImage());
  EXPECT_TRUE(r.Drawn);
  EXPECT_FALSE(r.FrameDrawn);
  EXPECT_EQ(Pixel(marker.x(), marker.y()), 0x090909u);
  // Both runs' magnitudes are on the plot: 0 dB and -6 dB at the first point.
  const QRgb red = TraceColour(KindMag10dB, false).rgb() & 0xFFFFFF;
  EXPECT_EQ(Pixel(s.PlotLeft + 2, TraceY(s, KindMag10dB, -6.02)), red);
}

// The reference traces come from RefResponse (as ReSimulateRefDesign leaves
// it), not from whatever the reference buffers held; the current curves stay.
TEST_F(PlotRender, ReferenceTracesComeFromTheReferenceResponseAndLeaveTheCurrentOnes) {
  PlotDesign(s, view, canvas, QImage());
  const std::vector<double> before(magDb, magDb + CURVE_BUFFER_SIZE);
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    s.RefResponse[k] = std::pow(10.0, -30.0 / 20.0);  // -30 dB
    refMagDb[k] = -70.0;                              // a stale copy, not to be drawn
  }
  const TPlotResult r = PlotDesign(s, view, canvas, QImage(), PLOT_REFERENCE);
  EXPECT_TRUE(r.Drawn);
  EXPECT_FALSE(r.FrameDrawn);
  EXPECT_EQ(std::vector<double>(magDb, magDb + CURVE_BUFFER_SIZE), before);
  EXPECT_NEAR(refMagDb[100], -30.0, 1e-12);
  const QRgb ref = TraceColour(KindMag10dB, true).rgb();
  EXPECT_GT(Count(ref, QRect(s.PlotLeft, TraceY(s, KindMag10dB, -30.0), s.PlotWidth, 1)), 50);
  EXPECT_EQ(Count(ref, QRect(s.PlotLeft, TraceY(s, KindMag10dB, -70.0), s.PlotWidth, 1)), 0);
}

// A high pass on the pass's grid: the first point, a decade below the second,
// is 20 dB further down the slope. It lies off the axis and is left out, so
// no vertical line runs down the left frame.
TEST_F(PlotRender, FirstGridPointOffTheAxisLeavesNoLineAtTheFrame) {
  for (int k = 1; k < NUM_GRID_POINTS; ++k) freq[k] = 500.0 * std::pow(100.0, k / 1024.0);
  freq[0] = 0.1 * freq[1];
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    const Complex jf(0.0, freq[k] / 50000.0);
    resp[k] = jf * jf / (1.0 + jf * Complex(1.414, 0) + jf * jf);  // second order, 50 kHz
  }
  view.ClientHeight = 900;  // -100 dB at the bottom of the axis
  PlotDesign(s, view, canvas, QImage());
  ASSERT_LT(magDb[0], magDb[1] - 19.0);
  ASSERT_LT(TraceY(s, KindMag10dB, magDb[1]), s.PlotBottom - 20);
  const QRgb red = TraceColour(KindMag10dB, false).rgb();
  const int y1 = TraceY(s, KindMag10dB, magDb[1]);
  EXPECT_EQ(Count(red, QRect(s.PlotLeft, y1 + 2, 1, s.PlotBottom - y1 - 2)), 0);
  EXPECT_GT(Count(red, QRect(s.PlotLeft, y1 - 2, 3, 5)), 0);  // the trace starts there
}

TEST_F(PlotRender, ReadOutStripShowsTitleAlwaysAndValuesInsideOnly) {
  PlotDesign(s, view, canvas, QImage());
  const QRgb title = 0x202020, freqText = 0x444444, magText = 0xFF0000;
  const QRect left(s.PlotLeft, s.PlotTop - 20, 200, 20);
  const QRect right(s.PlotRight - 100, s.PlotTop - 20, 100, 20);
  EXPECT_GT(Ink(title, right), 30);
  EXPECT_EQ(Ink(freqText, left), 0);

  ShowReadOut(s, view, canvas, s.PlotLeft + 10, s.PlotTop + 10);
  EXPECT_GT(Ink(freqText, QRect(s.PlotLeft, s.PlotTop - 20, 70, 20)), 30);
  EXPECT_GT(Ink(magText, QRect(s.PlotLeft + 70, s.PlotTop - 20, 130, 20)), 30);
  EXPECT_GT(Ink(title, right), 30);

  ShowReadOut(s, view, canvas, s.PlotLeft - 5, s.PlotTop + 10);
  EXPECT_EQ(Ink(freqText, left), 0);
  EXPECT_EQ(Ink(magText, left), 0);
  EXPECT_GT(Ink(title, right), 30);
}

TEST_F(PlotRender, LongReadOutTakesTheTitlesPlaceAndStaysInTheStrip) {
  view.PlotPhase = view.PlotGD = view.PlotPulse = true;
  view.PlotPulseEnabled = false;  // no pulse computation needed for the texts
  PlotDesign(s, view, canvas, QImage());
  const QImage before = canvas.copy();
  ShowReadOut(s, view, canvas, s.PlotLeft + 10, s.PlotTop + 10);
  // No title pixels where the read-out ran into it.
  const QRect right(s.PlotRight - 100, s.PlotTop - 20, 100, 20);
  EXPECT_EQ(Ink(0x202020, right), 0);
  // Nothing changes outside the strip, so the phase labels stay whole.
  const QRect strip(QPoint(s.PlotLeft, s.PlotTop - 20), QPoint(s.PlotRight - 1, s.PlotTop - 2));
  for (int y = 0; y < canvas.height(); y += 1)
    for (int x = 0; x < canvas.width(); ++x) {
      if (strip.contains(x, y)) continue;
      ASSERT_EQ(canvas.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    }
  // Back outside the plot: the title again, the values gone.
  ShowReadOut(s, view, canvas, 0, 0);
  EXPECT_GT(Ink(0x202020, right), 30);
  EXPECT_EQ(Ink(0x444444, QRect(s.PlotLeft, s.PlotTop - 20, 200, 20)), 0);
}

TEST_F(PlotRender, ReferenceLabelAndSchematicPlace) {
  s.RefDesign.ResponseType = BESSEL;
  view.PlotReference = true;
  view.PlotReferenceEnabled = true;
  QImage schematic(12, 12, QImage::Format_RGB32);
  schematic.fill(qRgb(1, 2, 3));
  TPlotResult r = PlotDesign(s, view, canvas, schematic);
  EXPECT_TRUE(r.ReferenceLabelVisible);
  EXPECT_EQ(r.ReferenceLabelText, "Bessel");
  // Right edge of the frequency and section panel, at the top.
  EXPECT_EQ(Pixel(330, 0), 0x010203u);
  EXPECT_NE(Pixel(329, 0), 0x010203u);

  view.PlotReferenceEnabled = false;
  r = PlotDesign(s, view, canvas, schematic);
  EXPECT_FALSE(r.ReferenceLabelVisible);
}

// The picture is as large as the screen, but a frame clears only the part
// that can be seen or exported, with what the last frame cleared: frame after
// frame, growing, shrinking or on a new picture, the whole picture is the one
// a frame that clears all of it draws.
TEST_F(PlotRender, AFrameOverEarlierOnesGivesThePictureOfAFullClearing) {
  struct TStep {
    int Width, Height;
    bool Phase, Delay;
    QSize Screen;
  };
  const TStep steps[] = {
      {900, 700, true, true, {1000, 800}},    // the first picture
      {652, 580, false, false, {1000, 800}},  // smaller: the larger frame goes
      {380, 300, true, false, {1000, 800}},   // smaller than the export rectangle
      {980, 790, false, true, {1000, 800}},   // larger again
      {652, 580, true, true, {1100, 900}},    // a new picture for a new screen
  };
  QSize cleared;
  for (const TStep& step : steps) {
    SCOPED_TRACE(testing::Message() << step.Width << "x" << step.Height);
    view.ClientWidth = step.Width;
    view.ClientHeight = step.Height;
    view.PlotPhase = step.Phase;
    view.PlotGD = step.Delay;
    view.ScreenSize = step.Screen;
    view.LastClearedSize = cleared;
    const TPlotResult r = PlotDesign(s, view, canvas, QImage());
    ASSERT_TRUE(r.FrameDrawn);
    cleared = r.ClearedSize;
    EXPECT_GE(cleared.width(), std::min(step.Width, step.Screen.width()));
    EXPECT_GE(cleared.height(), std::min(step.Height, step.Screen.height()));

    TPlotView whole = view;
    whole.LastClearedSize = QSize();
    QImage full;
    DrawPlotLayers(s, whole, full, QImage());
    ASSERT_EQ(full.size(), canvas.size());
    EXPECT_TRUE(full == canvas);
  }
}

// A frame like the last one on the same picture puts back only what the
// traces and the read-out drew over; any change to what the frame shows draws
// it anew. Pass after pass, each with other traces, the picture is the one a
// new picture gets.
class PlotRenderAtRatio : public PlotRender, public ::testing::WithParamInterface<double> {};

TEST_P(PlotRenderAtRatio, EachPassGivesThePictureOfANewOne) {
  view.PixelRatio = GetParam();
  QImage schematic(40, 30, QImage::Format_RGB32);
  schematic.fill(qRgb(1, 2, 3));
  QImage otherSchematic = schematic.copy();
  otherSchematic.setPixel(5, 5, qRgb(9, 9, 9));
  QImage held;  // a copy of the picture that shares its pixels
  double pole = 5000;
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"first", [] {}},
      {"other traces only", [] {}},
      {"a read-out in the strip",
       [&] { ShowReadOut(s, view, canvas, s.PlotLeft + 50, s.PlotTop + 50); }},
      {"schematic", [&] { schematic = otherSchematic; }},
      {"schematic place", [&] { view.FreqAndSectionPanel.translate(10, 0); }},
      {"picture shared", [&] { held = canvas; }},
      {"another picture of the same size",
       [&] {
         canvas = QImage(canvas.size(), canvas.format());
         canvas.fill(qRgb(7, 7, 7));
       }},
      {"phase", [&] { view.PlotPhase = true; }},
      {"group delay", [&] { view.PlotGD = true; }},
      {"manual delay scale",
       [&] {
         view.AutoScale = false;
         view.ReadScaleBox = [](const std::string&, const std::string&, const std::string&) {
           return 3e-4;
         };
       }},
      {"noise axis", [&] { view.PlotNoise = true; }},
      {"magnitude off", [&] { view.PlotMag = false; }},
      {"magnitude on, top of axis",
       [&] {
         view.PlotMag = true;
         s.PlotTopDb = 20;
       }},
      {"stop frequency", [&] { s.FStop = 40000; }},
      {"middle frequency", [&] { freq[NUM_GRID_POINTS / 2] *= 1.5; }},
      {"sweep", [&] { s.SweepType = SWEEP_TWO_DECADES; }},
      {"poles in the title", [&] { s.Design.NumPoles = 5; }},
      {"client width", [&] { view.ClientWidth = 700; }},
      {"decimal comma", [] { SetDecimalSeparatorForTesting(','); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    // Other traces on every pass.
    pole *= 0.9;
    for (int k = 0; k < NUM_GRID_POINTS; ++k) resp[k] = 1.0 / Complex(1.0, freq[k] / pole);
    PlotDesign(s, view, canvas, schematic);

    TPlotView whole = view;
    whole.LastClearedSize = QSize();
    QImage full;
    DrawPlotLayers(s, whole, full, schematic);
    ASSERT_EQ(full.size(), canvas.size());
    EXPECT_TRUE(full == canvas);
  }
}

// The picture, a screen copy at twice its pixels and one at a fractional ratio.
INSTANTIATE_TEST_SUITE_P(Ratios, PlotRenderAtRatio, ::testing::Values(1.0, 2.0, 1.5));

TEST_F(PlotRender, PixelRatioTwoGivesTwiceThePixelsOfTheSamePicture) {
  view.PlotPhase = true;
  view.PlotGD = true;
  view.ScreenSize = QSize(700, 600);
  PlotDesign(s, view, canvas, QImage());
  const int plotLeft = s.PlotLeft, plotBottom = s.PlotBottom;
  TPlotView screen = view;
  screen.PixelRatio = 2;
  QImage hi;
  DrawPlotLayers(s, screen, hi, QImage());
  ASSERT_EQ(hi.size(), canvas.size() * 2);
  EXPECT_EQ(hi.devicePixelRatio(), 2.0);
  EXPECT_EQ(canvas.devicePixelRatio(), 1.0);
  // The layout is that of the picture, not of the larger canvas.
  EXPECT_EQ(s.PlotLeft, plotLeft);
  EXPECT_EQ(s.PlotBottom, plotBottom);

  // Frame, grid and traces land on the same picture pixels: inside the plot
  // rectangle (frame included) every picture pixel is one of its 2 x 2 device
  // pixels. Outside it the text comes from a font twice the size: as much ink
  // on four times the pixels, give or take the antialiased edges.
  const QRect plot(QPoint(s.PlotLeft, s.PlotTop), QPoint(s.PlotRight - 1, s.PlotBottom));
  int differing = 0, inside = 0;
  double inkLo = 0, inkHi = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const QRgb lo = canvas.pixel(x, y) & 0xFFFFFF;
      if (plot.contains(x, y)) {
        ++inside;
        bool found = false;
        for (int d = 0; d < 4; ++d) {
          found = found || (hi.pixel(2 * x + d % 2, 2 * y + d / 2) & 0xFFFFFF) == lo;
        }
        if (!found) ++differing;
        continue;
      }
      inkLo += 255 - qGray(lo);
      for (int d = 0; d < 4; ++d) inkHi += 255 - qGray(hi.pixel(2 * x + d % 2, 2 * y + d / 2));
    }
  }
  EXPECT_GT(inside, 100000);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inkHi, 4 * inkLo * 0.7);
  EXPECT_LT(inkHi, 4 * inkLo * 1.3);
}

// At a ratio of 1.5 a picture pixel covers one or two device pixels by its
// place; the grid lines on the screen copy keep one width all the same.
TEST_F(PlotRender, GridLinesKeepOneWidthAtAFractionalPixelRatio) {
  view.ScreenSize = QSize(700, 600);
  PlotDesign(s, view, canvas, QImage());
  TPlotView screen = view;
  screen.PixelRatio = 1.5;
  QImage hi;
  DrawPlotLayers(s, screen, hi, QImage());
  ASSERT_EQ(hi.devicePixelRatio(), 1.5);
  // The widths of the grey runs met going from a device pixel along step.
  auto runWidths = [&hi](QPoint at, QPoint step) {
    std::vector<int> widths;
    int run = 0;
    for (; hi.rect().contains(at); at += step) {
      if ((hi.pixel(at) & 0xFFFFFF) == 0x808080) {
        ++run;
      } else if (run > 0) {
        widths.push_back(run);
        run = 0;
      }
    }
    return widths;
  };
  // Across the vertical lines above the 0 dB line, where no trace runs, and
  // down the horizontal lines between the first two vertical lines; the
  // first vertical line lies under the frame.
  const std::vector<int> gridX = VerticalGridX(s, s.SweepType);
  ASSERT_GE(gridX.size(), 2u);
  const int rowY = int(1.5 * (GridLineY(s, 0) + GridLineY(s, 1)) / 2);
  const int columnX = int(1.5 * (gridX[0] + gridX[1]) / 2);
  const std::vector<int> across = runWidths(QPoint(columnX, rowY), QPoint(1, 0));
  const std::vector<int> down = runWidths(QPoint(columnX, rowY), QPoint(0, 1));
  ASSERT_GE(across.size(), gridX.size() - 1);
  ASSERT_GE(down.size(), 8u);
  for (int w : across) EXPECT_EQ(w, 2);
  for (int w : down) EXPECT_EQ(w, 2);
}

TEST_F(PlotRender, NothingIsDrawnBeforeTheBuffersExist) {
  s.MagDb.Free();
  const TPlotResult r = PlotDesign(s, view, canvas, QImage());
  EXPECT_FALSE(r.Drawn);
  EXPECT_TRUE(canvas.isNull());
}

TEST(SchematicBitmaps, SevenTwentyFourBitDrawingsBesideTheProgram) {
  const char* names[] = {"VCVS_LPF", "MFB_LPF", "VCVS_HPF", "MFB_HPF",
                         "VCVS_BPF", "MFB_BPF", "NOTCH"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    QFile file(QString(VELTRANE_BIN_DIR) + "/RunTime Files/" + name + ".bmp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(30);
    ASSERT_EQ(header.size(), 30);
    EXPECT_EQ(header.left(2), QByteArray("BM"));
    EXPECT_EQ(uint8_t(header[28]) | (uint8_t(header[29]) << 8), 24);
    file.close();
    QImage image(file.fileName());
    ASSERT_FALSE(image.isNull());
    // Fits between the input panels and the section panel, above the plot.
    EXPECT_LE(image.width(), 192);
    EXPECT_LE(image.height(), 215);
  }
}

}  // namespace

// The pixel rule of traces and grid, pinned: inside the plot rectangle (no
// text there) the picture is the stored one, at pixel ratio 1 and 2. Each
// solid line leaves out its end point as a flat-capped line drawn alone does;
// grid lines cover whole picture pixels. Set VELTRANE_WRITE_PLOT_REFERENCE=1
// to write the images again after a deliberate change of the rule.
TEST_F(PlotRender, TracesAndGridMatchTheStoredPixels) {
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    const Complex w(0, freq[k] / 5000.0);
    resp[k] = 1.0 / ((w + 1.0) * (w * w + w + 1.0));
    s.RefResponse[k] = 1.0 / ((w + 1.0) * (w * w + 0.5 * w + 1.0) * (w + 2.0) / 2.0);
    s.Pulse[k] = 0.5 + 0.5 * std::sin(k / 30.0);
    s.RefPulse[k] = 0.5 + 0.4 * std::cos(k / 7.0);
  }
  view.PlotMag1dB = true;
  view.PlotPhase = view.PlotPhaseEnabled = true;
  view.PlotGD = view.PlotGDEnabled = true;
  view.PlotPulse = view.PlotPulseEnabled = true;
  view.PlotReference = view.PlotReferenceEnabled = true;
  for (int ratio : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio);
    view.PixelRatio = ratio;
    PlotDesign(s, view, canvas, QImage());
    // The pulse is computed from the response; the stored one is wanted here.
    for (int k = 0; k < NUM_GRID_POINTS; ++k) s.Pulse[k] = 0.5 + 0.5 * std::sin(k / 30.0);
    DrawPlotLayers(s, view, canvas, QImage());
    PlotDesign(s, view, canvas, QImage(), PLOT_REFERENCE);
    const QRect plot(QPoint(s.PlotLeft, s.PlotTop), QPoint(s.PlotRight - 1, s.PlotBottom));
    const QImage got = canvas.copy(QRect(plot.topLeft() * ratio, plot.size() * ratio))
                           .convertToFormat(QImage::Format_RGB32);
    const QString path = QString(VELTRANE_TEST_DATA_DIR "/plot_pixels_x%1.png").arg(ratio);
    if (qEnvironmentVariableIsSet("VELTRANE_WRITE_PLOT_REFERENCE")) {
      ASSERT_TRUE(got.save(path));
    }
    const QImage want = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(want.size(), got.size()) << path.toStdString();
    int differing = 0;
    for (int y = 0; y < got.height(); ++y)
      for (int x = 0; x < got.width(); ++x)
        differing += (got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
  }
}

// A worst-case run with more to follow derives only the curves shown; the
// last run derives them all, so that the curves export is complete.
TEST_F(PlotRender, OverlayRunsDeriveTheShownCurvesAndTheLastRunAll) {
  PlotDesign(s, view, canvas, QImage());
  const double nominalDb = magDb[100];
  for (int k = 0; k < NUM_GRID_POINTS; ++k) resp[k] *= 0.5;  // the next run's response
  const double stale = -999.0;
  for (double* curve : {s.MagLin.get(), s.HilbertPhase.get(), s.Phase.get()})
    std::fill_n(curve, CURVE_BUFFER_SIZE, stale);
  view.OverlayIndex = 1;
  view.AllCurves = false;
  PlotDesign(s, view, canvas, QImage());
  EXPECT_NEAR(magDb[100], nominalDb - 20.0 * std::log10(2.0), 1e-9);  // shown
  EXPECT_EQ(s.MagLin[100], stale);
  EXPECT_EQ(s.HilbertPhase[100], stale);
  EXPECT_EQ(s.Phase[100], stale);

  view.AllCurves = true;
  PlotDesign(s, view, canvas, QImage());
  EXPECT_NEAR(s.MagLin[100], 9.0 * std::abs(resp[100]) - 9.0, 1e-9);
  EXPECT_NE(s.HilbertPhase[100], stale);
  EXPECT_NE(s.Phase[100], stale);
}
