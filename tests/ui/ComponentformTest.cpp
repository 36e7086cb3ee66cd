// The component selection window: its defaults, the labels it writes on the
// main window, the corrected boxes and the series it selects.
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <vector>

#include "MainWindowFixture.h"
#include "analysis/NoiseAnalysis.h"
#include "app/tools/NoiseReportForm.h"
#include "core/Random.h"
#include "platform/Controls.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValues.h"

using ComponentformTest = MainWindowTest;

TEST_F(ComponentformTest, DefaultsMatchTheCheckedButtons) {
  TCompSelectForm* c = CompSelectForm;
  EXPECT_EQ(c->windowTitle(), "Component Selection");
  EXPECT_FALSE(c->isModal());
  EXPECT_TRUE(c->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(c->OnePercentResistorButton->isChecked());
  EXPECT_TRUE(c->TenPercentCapacitorButton->isChecked());
  EXPECT_EQ(c->GainBWBox->text(), "10");
  EXPECT_EQ(c->OutputZBox->text(), "10");
  EXPECT_EQ(c->WorstCaseMaxBox->text(), "100");
  EXPECT_TRUE(ComponentSettings().Exists);
  EXPECT_EQ(ComponentSettings().CapSeriesStep, 8);
  EXPECT_EQ(ComponentSettings().ResSeriesStep, 1);
  EXPECT_DOUBLE_EQ(ComponentSettings().CapTolerance, 0.1);
  // 10 % capacitors: 4.4 nF rounds to 4.7 nF.
  EXPECT_NEAR(NearestStdValue(StdKind::Capacitor, 4.4e-9), 4.7e-9, 1e-21);
}

TEST_F(ComponentformTest, RealOpAmpLabelsAndCorrectedBoxes) {
  TCompSelectForm* c = CompSelectForm;
  c->GainBWBox->setText("500");
  c->OutputZBox->setText("50");
  f->IdealOpAmpCheckBox->click();  // unchecks it and runs the pass
  EXPECT_EQ(c->GainBWBox->text(), "100.0");
  EXPECT_EQ(BoxColour(c->GainBWBox), TBoxColour::Silver);
  EXPECT_EQ(BoxColour(c->OutputZBox), TBoxColour::Window);
  EXPECT_EQ(f->OpAmpBWLabel->text(), "BW 100 MHz");
  EXPECT_EQ(f->OpAmpRoLabel->text(), QString::fromUtf8("Ro  50.0 \u03A9"));
  EXPECT_DOUBLE_EQ(D().OpAmpGBW, 100e6);
  EXPECT_DOUBLE_EQ(D().OpAmpRo, 50.0);
  EXPECT_EQ(D().IdealOpAmp, 0);

  c->GainBWBox->setText("1.5");
  c->Button1->click();
  EXPECT_EQ(f->OpAmpBWLabel->text(), "BW 1.50 MHz");

  // Ideal again: 100 MHz and 0 ohm whatever the boxes hold.
  f->IdealOpAmpCheckBox->click();
  EXPECT_EQ(f->OpAmpBWLabel->text(), "BW 100 MHz");
  EXPECT_EQ(f->OpAmpRoLabel->text(), QString::fromUtf8("Ro  0.00 \u03A9"));
  EXPECT_EQ(c->GainBWBox->text(), "1.5");
  EXPECT_EQ(D().IdealOpAmp, 1);
}

TEST_F(ComponentformTest, ClassesSetTheSeriesAndTheLabel) {
  struct Case {
    QRadioButton* cap;
    QRadioButton* res;
    const char* label;
    int capStep, resStep;
    const char* cTolName;
  };
  TCompSelectForm* c = CompSelectForm;
  const Case cases[] = {
      {c->TwentyPercentCapacitorButton, c->FivePercentResistorButton, "C 20%   R 5%", 16, 4,
       "TwentyPercentCapacitorButton"},
      {c->TwoPercentCapacitorButton, c->TenPercentResistorButton, "C 2%   R 10%", 2, 8,
       "TwoPercentCapacitorButton"},
      {c->OnePercentCapacitorButton, c->TwentyPercentResistorButton, "C 1%   R 20%", 1, 16,
       "OnePercentCapacitorButton"},
  };
  for (const Case& k : cases) {
    k.cap->click();
    k.res->click();
    EXPECT_EQ(f->RCToleranceLabel->text(), k.label);
    EXPECT_EQ(ComponentSettings().CapSeriesStep, k.capStep);
    EXPECT_EQ(ComponentSettings().ResSeriesStep, k.resStep);
    EXPECT_EQ(FieldTextUtf8(D().CTolName), k.cTolName);
  }
  // 20 % resistors on a standard-parts design: every resistor is an E6 value.
  f->StdButton->click();
  for (int s = 0; s < D().NumSections; ++s) {
    for (double r : {f->State.Parts.R1[s], f->State.Parts.R2[s]}) {
      if (r > 0 && r < 1e47) {
        EXPECT_DOUBLE_EQ(NearestStdValue(StdKind::Resistor, r), r);
      }
    }
  }
}

// The five classes of each group, pinned: tolerance fraction, table step and
// the series a standard-parts design is then built from, checked against
// series written out here rather than against NearestStdValue itself.
TEST_F(ComponentformTest, EveryClassPinsItsToleranceAndItsSeries) {
  TCompSelectForm* c = CompSelectForm;
  const double e24[25] = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3,
                          3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 10.0};
  // Members of a class's decade: E24 values every `every` entries, or E24 and
  // the points between neighbours at 1/parts steps.
  auto series = [&e24](int every, int parts) {
    std::vector<double> v;
    for (int i = 0; i < 24; i += every)
      for (int q = 0; q < parts; ++q) v.push_back(e24[i] + q * (e24[i + 1] - e24[i]) / parts);
    v.push_back(10.0);
    return v;
  };
  auto inSeries = [](double x, const std::vector<double>& v) {
    while (x < 1.0) x *= 10.0;
    while (x > 10.0) x *= 0.1;
    for (double m : v)
      if (std::abs(x - m) < 1e-9 * m) return true;
    return false;
  };
  struct Case {
    const char* name;
    QRadioButton* res;
    QRadioButton* cap;
    double tolerance;
    int step;
    std::vector<double> members;
  };
  const Case cases[] = {
      {"20 %",
       c->TwentyPercentResistorButton,
       c->TwentyPercentCapacitorButton,
       0.2,
       16,
       {1.0, 1.5, 2.2, 3.3, 4.7, 6.8, 10.0}},
      {"10 %", c->TenPercentResistorButton, c->TenPercentCapacitorButton, 0.1, 8, series(2, 1)},
      {"5 %", c->FivePercentResistorButton, c->FivePercentCapacitorButton, 0.05, 4, series(1, 1)},
      {"2 %", c->TwoPercentResistorButton, c->TwoPercentCapacitorButton, 0.02, 2, series(1, 2)},
      {"1 %", c->OnePercentResistorButton, c->OnePercentCapacitorButton, 0.01, 1, series(1, 4)},
  };
  f->StdButton->click();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.res->click();
    k.cap->click();
    EXPECT_EQ(ComponentSettings().ResTolerance, k.tolerance);
    EXPECT_EQ(ComponentSettings().CapTolerance, k.tolerance);
    EXPECT_EQ(ComponentSettings().ResSeriesStep, k.step);
    EXPECT_EQ(ComponentSettings().CapSeriesStep, k.step);
    int checked = 0;
    for (int s = 0; s < D().NumSections; ++s) {
      const TPartsArrays& p = f->State.Parts;
      for (double r : {p.R1[s], p.R2[s], p.R3[s], p.R4[s]}) {
        if (r <= 0 || r > 1e47) continue;  // wires and markers are not rounded
        EXPECT_TRUE(inSeries(r, k.members)) << "R " << r;
        ++checked;
      }
    }
    EXPECT_GE(checked, 2);
  }
  // A capacitor typed off the series is rounded into the capacitor class's
  // series: 20 % turns 2.8 nF into 3.3 nF, 2 % turns 1.06 nF into 1.05 nF.
  c->TwentyPercentCapacitorButton->click();
  EXPECT_NEAR(NearestStdValue(StdKind::Capacitor, 2.8e-9), 3.3e-9, 1e-21);
  c->TwoPercentCapacitorButton->click();
  EXPECT_NEAR(NearestStdValue(StdKind::Capacitor, 1.06e-9), 1.05e-9, 1e-21);
  c->OnePercentResistorButton->click();
  c->TenPercentCapacitorButton->click();
}

// Each group's class reaches the parts of its own kind: a capacitor steps by
// twice the capacitor tolerance, and the worst-case runs spread the resistors
// by theirs. An MFB low pass shows both apart: its gain far below F0 is
// -R2/R1 per section, the resistors' alone; far above F0 it falls as
// 1/(R1 C1) and 1/(R1 R3 C1 C2), where the capacitors count as much. With
// every part at 1 % the low end cannot move by more than 0.35 dB (four
// resistors) nor the high end by more than 0.53 dB (six parts).
TEST_F(ComponentformTest, EachGroupsToleranceReachesItsOwnParts) {
  TCompSelectForm* c = CompSelectForm;
  struct Case {
    const char* name;
    QRadioButton* res;
    QRadioButton* cap;
    double resTolerance, capTolerance;
    double lowDbMin, lowDbMax;    // largest departure of the low end from the nominal run
    double highDbMin, highDbMax;  // the same at the high end
    double steppedC1;             // 100 pF one step up
  };
  const Case cases[] = {
      {"R 1 %, C 10 %", c->OnePercentResistorButton, c->TenPercentCapacitorButton, 0.01, 0.1, 0.01,
       0.35, 0.6, 6.0, 120e-12},
      {"R 10 %, C 1 %", c->TenPercentResistorButton, c->OnePercentCapacitorButton, 0.1, 0.01, 0.6,
       3.5, 0.6, 6.0, 102.5e-12},
      {"R 1 %, C 1 %", c->OnePercentResistorButton, c->OnePercentCapacitorButton, 0.01, 0.01, 0.01,
       0.35, 0.0, 0.53, 102.5e-12},
  };
  f->FilterMenuClick(f->MFBLowPass);
  c->WorstCaseMaxBox->setText("20");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetCheckedQuietly(f->ExactButton, true);
    k.res->click();
    k.cap->click();
    EXPECT_EQ(ComponentSettings().ResTolerance, k.resTolerance);
    EXPECT_EQ(ComponentSettings().CapTolerance, k.capTolerance);

    std::vector<double> low, high;
    auto watch = QObject::connect(f, &TTopForm::WorstCaseRunDone, f, [&](int, int) {
      low.push_back(20 * std::log10(std::abs(f->State.Response[0])));
      high.push_back(20 * std::log10(std::abs(f->State.Response[NUM_GRID_POINTS - 1])));
    });
    ResetRandomForTesting();
    f->WorstButton->click();
    QObject::disconnect(watch);
    ASSERT_EQ(low.size(), 20u);
    double lowSpread = 0, highSpread = 0;
    for (size_t run = 1; run < low.size(); ++run) {
      lowSpread = std::max(lowSpread, std::abs(low[run] - low[0]));
      highSpread = std::max(highSpread, std::abs(high[run] - high[0]));
    }
    EXPECT_GT(lowSpread, k.lowDbMin);
    EXPECT_LT(lowSpread, k.lowDbMax);
    EXPECT_GT(highSpread, k.highDbMin);
    EXPECT_LT(highSpread, k.highDbMax);

    const int section = D().SelectedSection;
    ASSERT_NEAR(D().C1Value[section], 100e-12, 1e-24);
    f->C1UpDown->Press(TUpDownDirection::Up);
    EXPECT_NEAR(D().C1Value[section], k.steppedC1, 1e-24);
    f->C1UpDown->Press(TUpDownDirection::Down);  // and back onto 100 pF
    EXPECT_NEAR(D().C1Value[section], 100e-12, 1e-24);
  }
  c->OnePercentResistorButton->click();
  c->TenPercentCapacitorButton->click();
}

TEST_F(ComponentformTest, ShownModelessCentredOnTheMainWindow) {
  f->show();
  f->FileMenuClick(f->ToleranceButton);
  EXPECT_TRUE(CompSelectForm->isVisible());
  const QPoint centre = CompSelectForm->geometry().center();
  EXPECT_LE((centre - f->frameGeometry().center()).manhattanLength(), 40);
  CompSelectForm->CloseButton->click();
  EXPECT_FALSE(CompSelectForm->isVisible());
  f->hide();
}

TEST_F(ComponentformTest, PolynomialWindowHoldsTheRootSolverLog) {
  EXPECT_EQ(PolyForm->windowTitle(), "Filter Polynomials");
  EXPECT_TRUE(PolyForm->Memo1->toPlainText().startsWith(
      "This is here for the root solver's error messages."));
  EXPECT_FALSE(PolyForm->isVisible());
}

// "Single-Pole Op Amp Model", last in the Parts menu and off at start, selects
// the circuit-true simulation for the next pass; the Cin box feeds it in pF,
// and the ideal op amp has none. The response changes with the model.
TEST_F(ComponentformTest, SinglePoleModelItemAndCinBox) {
  QAction* item = f->SinglePoleOpAmpMenu;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(f->PartsMenu->actions().back(), item);
  EXPECT_EQ(item->text(), "Single-Pole Op Amp Model");
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  EXPECT_EQ(CompSelectForm->OpAmpCinBox->text(), "0");
  EXPECT_FALSE(f->State.SinglePoleOpAmp);

  if (f->IdealOpAmpCheckBox->isChecked()) f->IdealOpAmpCheckBox->click();
  CompSelectForm->GainBWBox->setText("1");
  CompSelectForm->OpAmpCinBox->setText("4.7");
  CompSelectForm->Button1->click();
  const Complex specified = f->State.Response[600];
  EXPECT_DOUBLE_EQ(f->State.OpAmpCin, 4.7e-12);

  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(f->State.SinglePoleOpAmp);
  EXPECT_NE(f->State.Response[600], specified);

  f->IdealOpAmpCheckBox->click();
  EXPECT_DOUBLE_EQ(f->State.OpAmpCin, 0.0);
  item->trigger();
  EXPECT_FALSE(f->State.SinglePoleOpAmp);
}

// The noise boxes beside the op-amp figures: their defaults, their ranges
// (an entry past a limit comes back as the limit, silver; a non-number as the
// default) and the units the noise analysis receives them in.
TEST_F(ComponentformTest, NoiseBoxesFeedTheNoiseAnalysis) {
  TCompSelectForm* c = CompSelectForm;
  struct Case {
    QLineEdit* box;
    const char* initial;
    double TNoiseParams::*param;
    const char* entry;  // in range, read in the box's unit
    double value;       // what the analysis gets, SI
    const char* below;  // corrected to the minimum
    const char* above;  // corrected to the maximum
    const char* minText;
    const char* maxText;
    const char* defText;
  };
  const Case cases[] = {
      {c->NoiseEnBox, "10", &TNoiseParams::En, "4.5", 4.5e-9, "-1", "1001", "0.0", "1000.0",
       "10.0"},
      {c->NoiseInBox, "1", &TNoiseParams::In, "0.25", 0.25e-12, "-1", "2E4", "0.0", "1.0E4", "1.0"},
      {c->NoiseEnCornerBox, "0", &TNoiseParams::FcE, "100", 100.0, "-5", "2E6", "0.0", "1.0E6",
       "0.0"},
      {c->NoiseInCornerBox, "0", &TNoiseParams::FcI, "2500", 2500.0, "-5", "2E6", "0.0", "1.0E6",
       "0.0"},
      {c->NoiseTempBox, "25", &TNoiseParams::TempC, "-40", -40.0, "-56", "126", "-55.0", "125.0",
       "25.0"},
  };
  const TNoiseParams defaults = NoiseParamsOf(f->State);
  EXPECT_DOUBLE_EQ(defaults.En, 10e-9);
  EXPECT_DOUBLE_EQ(defaults.In, 1e-12);
  EXPECT_DOUBLE_EQ(defaults.FcE, 0.0);
  EXPECT_DOUBLE_EQ(defaults.FcI, 0.0);
  EXPECT_DOUBLE_EQ(defaults.TempC, 25.0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.box->objectName().toStdString());
    EXPECT_EQ(k.box->text(), k.initial);
    EXPECT_EQ(k.box->parentWidget(), c->NoiseGroup);
    Enter(k.box, k.entry);
    EXPECT_EQ(k.box->text(), k.entry);
    EXPECT_EQ(BoxColour(k.box), TBoxColour::Window);
    EXPECT_DOUBLE_EQ(NoiseParamsOf(f->State).*k.param, k.value);
    for (auto [typed, shown] : {std::pair{k.below, k.minText}, std::pair{k.above, k.maxText},
                                std::pair{"x", k.defText}}) {
      Enter(k.box, typed);
      EXPECT_EQ(k.box->text(), shown) << typed;
      EXPECT_EQ(BoxColour(k.box), TBoxColour::Silver) << typed;
    }
    Enter(k.box, k.initial);
  }
  // "Ideal Op Amp" keeps the boxes' texts but silences the op amps.
  ASSERT_TRUE(f->IdealOpAmpCheckBox->isChecked());
  EXPECT_TRUE(NoiseParamsOf(f->State).OpAmpsNoiseless);
  f->IdealOpAmpCheckBox->click();
  EXPECT_FALSE(NoiseParamsOf(f->State).OpAmpsNoiseless);
  f->IdealOpAmpCheckBox->click();
}

// "Noise" in the Parts menu opens the noise window of the design as it
// stands; while it is shown every pass rewrites it (here: the op-amp model).
TEST_F(ComponentformTest, NoiseReportWindowFollowsThePasses) {
  QAction* item = f->NoiseReportMenu;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Noise");
  EXPECT_TRUE(f->PartsMenu->actions().contains(item));
  ASSERT_NE(NoiseReportForm, nullptr);
  EXPECT_FALSE(NoiseReportForm->isVisible());
  item->trigger();
  EXPECT_TRUE(NoiseReportForm->isVisible());
  EXPECT_EQ(NoiseReportForm->windowTitle(), "Noise");
  auto text = [] { return NoiseReportForm->NoiseReportMemo->toPlainText(); };
  ASSERT_TRUE(f->IdealOpAmpCheckBox->isChecked());
  EXPECT_TRUE(text().contains("Model: ideal op amps"));
  EXPECT_TRUE(text().contains("R1_0"));
  EXPECT_FALSE(text().contains("op amp 0 en"));

  f->IdealOpAmpCheckBox->click();
  EXPECT_TRUE(text().contains("Model: single-pole op amps"));
  EXPECT_TRUE(text().contains("op amp 0 en"));
  // The band total of the low pass ends at F0 (5 kHz).
  EXPECT_TRUE(text().contains("over the band,  ")) << text().toStdString();
  EXPECT_TRUE(text().contains("to 5.00 kHz:")) << text().toStdString();
  NoiseReportForm->CloseButton->click();
  EXPECT_FALSE(NoiseReportForm->isVisible());
  f->IdealOpAmpCheckBox->click();
  EXPECT_TRUE(text().contains("op amp 0 en")) << "a hidden window is left as it was";
}
