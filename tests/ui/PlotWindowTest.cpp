// The plot as the main window draws it after a calculation pass: curves of
// every kind appear in their colours, and a worst-case run adds its curves
// over the nominal plot. With VELTRANE_PLOT_SNAPSHOTS set to a folder, the
// window is also written there as PNG files to be looked at.
#include <QDir>
#include <QPixmap>

#include "MainWindowFixture.h"
#include "core/Formatfunctions.h"
#include "draw/Plot.h"

namespace {

class PlotWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    f->resize(652, 619);
    f->show();
    QApplication::processEvents();
    f->FormResize();
  }

  void Calc() { f->CalcButtonClick(f->CalcButton); }

  // Pixels of exactly this colour inside the plot rectangle.
  int InPlot(const QColor& c) const {
    const TDesignState& s = f->State;
    const QImage& img = f->BitMap->Picture;
    int n = 0;
    for (int y = s.PlotTop - 10; y <= s.PlotBottom; ++y)
      for (int x = s.PlotLeft; x < s.PlotRight; ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == (c.rgb() & 0xFFFFFF)) ++n;
    return n;
  }

  void Snapshot(const char* name) {
    const char* dir = std::getenv("VELTRANE_PLOT_SNAPSHOTS");
    if (!dir) return;
    QDir().mkpath(dir);
    f->grab().save(QString(dir) + "/" + name + ".png");
  }
};

TEST_F(PlotWindowTest, LowPassWithMagnitudePhaseAndGroupDelay) {
  f->PlotPhaseBox->setChecked(true);
  f->PlotGDBox->setChecked(true);
  Calc();
  const TDesignState& s = f->State;
  EXPECT_EQ(s.PlotLeft, 80);
  EXPECT_EQ(s.PlotHeight % 10, 0);
  EXPECT_GT(InPlot(TraceColour(KindMag10dB, false)), 200);
  EXPECT_GT(InPlot(TraceColour(KindPhase, false)), 200);
  EXPECT_GT(InPlot(TraceColour(KindGroupDelay, false)), 100);
  EXPECT_TRUE(f->AutoScaleCheckBox->isVisible());
  EXPECT_EQ(StdText(f->ScaleBox->text()), ScaleBoxAutoText(s.PlotTopGd));
  EXPECT_EQ(s.PlotTitle, "3 Pole Adj Gauss");
  Snapshot("lowpass_mag_phase_gd");

  // The read-out strip over the pass band.
  f->BitMapMouseMove(Qt::NoModifier, s.PlotLeft + 40, s.PlotTop + 60);
  Snapshot("lowpass_readout");
}

// The pointer leaving the plot image (onto a panel above it, or out of the
// window) clears the read-out strip back to the title alone.
TEST_F(PlotWindowTest, LeavingThePlotClearsTheReadOut) {
  Calc();
  const TDesignState& s = f->State;
  const QRect strip(s.PlotLeft, s.PlotTop - 20, s.PlotRight - s.PlotLeft + 1, 20);
  const QImage titleOnly = f->BitMap->Picture.copy(strip);

  f->BitMapMouseMove(Qt::NoModifier, s.PlotLeft + 40, s.PlotTop + 60);
  ASSERT_NE(f->BitMap->Picture.copy(strip), titleOnly);

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(f->BitMap, &leave);
  EXPECT_EQ(f->BitMap->Picture.copy(strip), titleOnly);
}

TEST_F(PlotWindowTest, ManualGroupDelayScaleIsHeldWithinAHundredTimesTheAutomaticOne) {
  f->PlotGDBox->setChecked(true);
  Calc();
  const double autoScale = f->State.PlotTopGd;
  const QString autoText = f->ScaleBox->text();
  EXPECT_FALSE(f->ScaleBox->isVisibleTo(f));

  // Unchecked, the box keeps the last automatic value and shows itself.
  f->AutoScaleCheckBox->setChecked(false);
  Calc();
  EXPECT_EQ(f->ScaleBox->text(), autoText);
  EXPECT_TRUE(f->ScaleBox->isVisibleTo(f));
  EXPECT_EQ(f->ScaleBox->geometry().left(), 1);
  EXPECT_EQ(f->ScaleBox->geometry().width(), f->State.PlotLeft - 2);

  // A thousand times the automatic scale is brought back to a hundred times.
  f->ScaleBox->setText(QString::number(1000 * autoScale));
  Calc();
  const std::string max = ScaleBoxRangeTexts(autoScale).Max;
  EXPECT_EQ(StdText(f->ScaleBox->text()), max);
  // Read with the program's own reader: the window has set the C library's
  // locale from the environment, so std::stod would stop at a '.' under de_DE.
  EXPECT_DOUBLE_EQ(f->State.PlotTopGd, ParseDoubleDef(max, -1.0));
}

TEST_F(PlotWindowTest, BandPassWithPulseResponse) {
  f->FilterMenuClick(f->VCVSBandPass);
  f->PlotPulseBox->setChecked(true);
  Calc();
  EXPECT_EQ(f->State.Design.CircuitType, VCVS_BPF);
  EXPECT_GT(InPlot(TraceColour(KindPulse, false)), 200);
  Snapshot("bandpass_pulse");
}

TEST_F(PlotWindowTest, WorstCaseRunsAddTheirCurves) {
  Calc();
  const int nominal = InPlot(TraceColour(KindMag10dB, false));
  CompSelectForm->WorstCaseMaxBox->setText("20");
  f->WorstButton->setChecked(true);
  f->PlotPhaseBox->setChecked(true);
  Calc();
  const int runs = InPlot(TraceColour(KindMag10dB, false));
  // Twenty spread curves cover more of the plot than the one nominal curve.
  EXPECT_GT(runs, nominal * 3 / 2);
  Snapshot("worstcase_20");
}

TEST_F(PlotWindowTest, ReferenceTracesAreDashedOverTheCurrentOnes) {
  f->PlotPhaseBox->setChecked(true);
  Calc();
  f->SetReferenceButtonClick();
  f->PlotReferenceBox->setChecked(true);
  Enter(f->NumPolesBox, "6");
  ASSERT_TRUE(f->PlotReferenceBox->isEnabled());
  EXPECT_GT(InPlot(TraceColour(KindMag10dB, true)), 100);
  EXPECT_GT(InPlot(TraceColour(KindPhase, true)), 100);
  EXPECT_TRUE(f->ReferenceLabel->isVisibleTo(f));
  Snapshot("reference_dashed");
}

TEST_F(PlotWindowTest, LinearMagnitudeAndHilbertPhase) {
  f->PlotPhaseBox->setChecked(true);
  Calc();
  f->FileMenuClick(f->LinearMagMenu);
  f->FileMenuClick(f->HilbertPhaseMenu);
  EXPECT_GT(InPlot(TraceColour(KindMag1dB, false)), 200);
  EXPECT_EQ(InPlot(TraceColour(KindMag10dB, false)), 0);
  EXPECT_GT(InPlot(TraceColour(KindPhase, false)), 200);
  Snapshot("linear_hilbert");
}

}  // namespace

namespace {

// "Noise" in the plot options: off at start; on, the output noise density of
// the design in its own colour with its axis at the right, and the read-out
// names it; off again, the picture is the one drawn before, pixel for pixel.
TEST_F(PlotWindowTest, NoiseTraceWithItsOwnAxisAndNothingLeftWhenOff) {
  ASSERT_NE(f->PlotNoiseBox, nullptr);
  EXPECT_EQ(f->PlotNoiseBox->text(), "Noise");
  EXPECT_FALSE(f->PlotNoiseBox->isChecked());
  EXPECT_EQ(f->PlotNoiseBox->parentWidget(), f->Panel1);
  EXPECT_EQ(f->PlotNoiseBox->palette().color(QPalette::WindowText), TraceColour(KindNoise, false));
  for (auto kind : {KindMag10dB, KindMag1dB, KindPhase, KindGroupDelay, KindPulse})
    EXPECT_NE(TraceColour(KindNoise, false), TraceColour(kind, false)) << kind;
  f->IdealOpAmpCheckBox->click();  // finite op amps: their noise counts too
  const QImage before = f->BitMap->Picture.copy();
  const int right = f->State.PlotRight;
  EXPECT_EQ(InPlot(TraceColour(KindNoise, false)), 0);

  f->PlotNoiseBox->click();
  const TDesignState& s = f->State;
  EXPECT_EQ(s.PlotRight, right - NOISE_AXIS_WIDTH);
  ASSERT_EQ(s.NoiseDensity.size(), size_t(NUM_GRID_POINTS));
  // A low pass: the density falls from its pass-band level.
  EXPECT_GT(s.NoiseDensity[100], 2.0 * s.NoiseDensity[1000]);
  // In nV/sqrt(Hz): the op amps' 10 nV/sqrt(Hz) and the kilohm resistors
  // put the pass band between 10 and 1000.
  EXPECT_GT(s.NoiseDensity[100], 10.0);
  EXPECT_LT(s.NoiseDensity[100], 1000.0);
  EXPECT_GT(InPlot(TraceColour(KindNoise, false)), 100);
  // Text is smoothed: its pixels lie between the noise colour and the background.
  auto noiseTinted = [](QRgb p) { return qRed(p) > qGreen(p) + 60 && qBlue(p) > qGreen(p) + 60; };
  // The axis labels in the noise colour right of the frame.
  int labelPixels = 0;
  for (int y = s.PlotTop - 20; y <= s.PlotBottom; ++y)
    for (int x = s.PlotRight + 2; x < s.PlotRight + NOISE_AXIS_WIDTH; ++x)
      if (noiseTinted(f->BitMap->Picture.pixel(x, y))) ++labelPixels;
  EXPECT_GT(labelPixels, 50);
  Snapshot("lowpass_noise");

  // The read-out strip names the density under the pointer, in the same colour.
  auto stripPixels = [&] {
    int n = 0;
    for (int y = s.PlotTop - 20; y < s.PlotTop; ++y)
      for (int x = s.PlotLeft; x < s.PlotRight; ++x)
        if (noiseTinted(f->BitMap->Picture.pixel(x, y))) ++n;
    return n;
  };
  EXPECT_EQ(stripPixels(), 0);
  f->ValueAtFrquencyReadOutMenu->trigger();
  f->BitMapMouseMove(Qt::NoModifier, s.PlotLeft + s.PlotWidth / 4, s.PlotTop + 50);
  EXPECT_GT(stripPixels(), 20);
  Snapshot("lowpass_noise_readout");
  f->GraphPositionReadOutMenu->trigger();

  f->PlotNoiseBox->click();
  EXPECT_EQ(f->BitMap->Picture, before);
  f->IdealOpAmpCheckBox->click();
}

}  // namespace
