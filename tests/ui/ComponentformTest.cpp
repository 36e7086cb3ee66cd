// The component selection window: its defaults, the labels it writes on the
// main window, the corrected boxes and the series it selects.
#include "MainWindowFixture.h"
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
