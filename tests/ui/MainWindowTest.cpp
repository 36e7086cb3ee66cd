// The main window driven through its real handlers: fresh start, parameter
// entry and its limits, keys, menus, the option rule, the listing.
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <functional>
#include <vector>

#include "MainWindowFixture.h"
#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "platform/Controls.h"
#include "platform/Platform.h"

namespace {

bool Silver(const QWidget* w) { return BoxColour(w) == TBoxColour::Silver; }

}  // namespace

TEST_F(MainWindowTest, FreshStartIsThreePoleAdjustableGaussLowPassOverOneDecade) {
  EXPECT_EQ(D().ResponseType, ADJ_GAUSS);
  EXPECT_EQ(D().CircuitType, VCVS_LPF);
  EXPECT_EQ(f->State.SweepType, SWEEP_ONE_DECADE);
  EXPECT_EQ(D().NumPoles, 3);
  EXPECT_EQ(D().NumSections, 2);
  EXPECT_DOUBLE_EQ(D().F0, 5000.0);
  EXPECT_DOUBLE_EQ(f->State.FStart, 500.0);
  EXPECT_DOUBLE_EQ(D().SectionGain, 1.0);
  EXPECT_EQ(FieldTextUtf8(D().PartsModeName), "ExactButton");
  EXPECT_EQ(FieldTextUtf8(D().RTolName), "OnePercentResistorButton");
  EXPECT_EQ(FieldTextUtf8(D().CTolName), "TenPercentCapacitorButton");
  EXPECT_EQ(D().StructSize, FILT_STRUCT_SIZE);
  EXPECT_EQ(f->windowTitle(), "Corvella Veltrane  Version 2.2   ");
  EXPECT_EQ(f->width(), 725);

  // Only the Adjustable Gauss parameter is open; the bandwidth is for band kinds.
  EXPECT_TRUE(f->GammaBox->isEnabled());
  EXPECT_FALSE(f->RippleBox->isEnabled());
  EXPECT_FALSE(f->BandWidthBox->isEnabled());
  EXPECT_FALSE(f->BandWidthUpDown->isEnabled());
  EXPECT_TRUE(f->PlotPulseBox->isEnabled());
  EXPECT_FALSE(f->PlotReferenceBox->isEnabled());
  EXPECT_FALSE(f->ExchangeRefButton->isEnabled());

  EXPECT_EQ(f->OpAmpBWLabel->text(), "BW 100 MHz");
  EXPECT_EQ(f->OpAmpRoLabel->text(), QString::fromUtf8("Ro  0.00 \u03A9"));
  EXPECT_EQ(f->RCToleranceLabel->text(), "C 10%   R 1%");
  EXPECT_EQ(f->C1ValueBox->text(), "100 pF");
  EXPECT_EQ(f->C2ValueBox->text(), "1.00 nF");
  EXPECT_EQ(MemoLines().first(), "Section 0");
  EXPECT_FALSE(f->BitMap->Picture.isNull());
  EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages().front().text;
}

TEST_F(MainWindowTest, WindowCarriesTheNamedControlsAndMenuCaptions) {
  for (const char* name : {"NumPolesBox",  "NumPolesUpDown", "RippleBox",         "GammaLabel",
                           "F0Box",        "BandWidthLabel", "FilterGainBox",     "GainUpDown",
                           "SectionBox",   "C1ValueBox",     "C2Panel",           "C2Label",
                           "C1ValueLabel", "Memo",           "ExactButton",       "StdButton",
                           "WorstButton",  "PlotMag1dBBox",  "AutoScaleCheckBox", "ScaleBox",
                           "BitMap",       "FontLabel"}) {
    EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;
  }
  QStringList titles;
  for (QAction* a : f->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"File  ", "Circuit  ", "Response F5  ", "Sweep F7 ", "Parts  ",
                                 "Plot Options", "Help  "}));
  EXPECT_EQ(f->FileSaveAsMenu->text(), "Save As  Design File");
  EXPECT_EQ(f->FileSaveMenu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(f->ValueAtFrquencyReadOutMenu->text(), "Value at Frequency Read Out");
  EXPECT_FALSE(f->PapoulisMenu->isVisible());
  EXPECT_EQ(f->ExchangeRefButton->text(), "Exhange Ref");
  EXPECT_EQ(f->MainPanel->geometry(), QRect(0, 0, 330, 205));
  EXPECT_EQ(f->FreqAndSectionPanel->geometry(), QRect(190, 110, 140, 95));
  EXPECT_EQ(f->BasePanel->size(), QSize(130, 149));
  EXPECT_EQ(BackgroundColour(f->Memo), QColor(245, 245, 245));
  EXPECT_EQ(TextColour(f->PlotPhaseBox), QColor(0, 0, 255));
}

// Every caption of the control panels, in its widest state, is drawn whole
// inside its own box and inside the part of its panel that the neighbouring
// panel (3 pixels of overlap) and the bevel leave visible.
TEST_F(MainWindowTest, PanelCaptionsFitInsideTheirPanels) {
  // The widest captions: real op amp, "Hilbert Phase", "Linear Mag", hints.
  f->WorstButton->setChecked(true);
  f->IdealOpAmpCheckBox->setChecked(false);
  f->FilterMenuClick(f->MFBLowPass);
  f->FileMenuClick(f->HilbertPhaseMenu);
  f->FileMenuClick(f->LinearMagMenu);
  auto visibleRight = [](const QWidget* w) { return w->parentWidget()->width() - 3; };
  int checked = 0;
  for (QFrame* panel : {f->MainPanel, f->BasePanel}) {
    for (QLabel* l : panel->findChildren<QLabel*>()) {
      if (l->text().isEmpty()) continue;
      // A wrapped caption: its lines, one under the other, inside the label.
      const QRect lines = QFontMetrics(l->font()).boundingRect(
          QRect(0, 0, l->width(), 1000), Qt::TextWordWrap | l->alignment(), l->text());
      const int text =
          l->wordWrap() ? lines.width() : QFontMetrics(l->font()).horizontalAdvance(l->text());
      if (l->wordWrap()) {
        EXPECT_LE(lines.height(), l->height()) << StdText(l->objectName());
      }
      const int left = (l->alignment() & Qt::AlignHCenter) ? l->x() + (l->width() - text) / 2
                                                           : l->x() + l->margin();
      EXPECT_LE(text, l->width()) << StdText(l->objectName()) << " " << StdText(l->text());
      EXPECT_LE(left + text, visibleRight(l)) << StdText(l->objectName());
      ++checked;
    }
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
      if (qobject_cast<QPushButton*>(b)) continue;  // push buttons centre their captions
      const int need = b->sizeHint().width();
      EXPECT_LE(need, b->width()) << StdText(b->objectName()) << " " << StdText(b->text());
      EXPECT_LE(b->x() + need, visibleRight(b)) << StdText(b->objectName());
      ++checked;
    }
  }
  EXPECT_GT(checked, 25);
}

// The entry rules are the engine's (its tables in DesignPassTest): here each
// box's text goes to its rule and the corrected text and colour come back to
// the same box, and a valid entry turns the box back to the window colour.
TEST_F(MainWindowTest, EveryDesignBoxShowsItsCorrectionInSilver) {
  using Field = double (*)(const TDesignState&);
  const struct {
    QLineEdit* box;
    const char* typed;
    const char* shown;
    Field stored;
    double value;
  } cases[] = {
      {f->NumPolesBox, "21", "20", [](const TDesignState& s) { return 1.0 * s.Design.NumPoles; },
       20},
      {f->RippleBox, "3", "2.000", [](const TDesignState& s) { return s.Design.Ripple; }, 2.0},
      {f->F0Box, "0", "0.001", [](const TDesignState& s) { return s.Design.F0; }, 1.0},
      {f->BandWidthBox, "abc", "1.000", [](const TDesignState& s) { return s.Design.BandWidth; },
       1000.0},
      {f->FilterGainBox, "-20", "0.000", [](const TDesignState& s) { return s.Design.SectionGain; },
       1.0},
      {f->GammaBox, "1.5", "1.00", [](const TDesignState& s) { return s.Design.Gamma; }, 1.0},
      {f->SectionBox, "99", "9",
       [](const TDesignState& s) { return 1.0 * s.Design.SelectedSection; }, 9},
      {f->UpDownBox, "-101", "-100.000", [](const TDesignState& s) { return s.TestValue; }, -100.0},
  };
  f->FilterMenuClick(f->AdjustableMenu);
  for (const auto& c : cases) c.box->setText(c.typed);
  f->CalcButtonClick(f->CalcButton);
  for (const auto& c : cases) {
    SCOPED_TRACE(StdText(c.box->objectName()));
    EXPECT_EQ(StdText(c.box->text()), c.shown);
    EXPECT_TRUE(Silver(c.box));
    EXPECT_DOUBLE_EQ(c.stored(f->State), c.value);
  }
  EXPECT_EQ(f->GammaLabel->text(), "~Butterworth");
  Enter(f->NumPolesBox, "7");
  EXPECT_FALSE(Silver(f->NumPolesBox));
  EXPECT_EQ(D().NumPoles, 7);
}

TEST_F(MainWindowTest, PoleStepPastTheLimitEndsAtTheLimit) {
  f->NumPolesBox->setText("20");
  f->NumPolesUpDown->Press(TUpDownDirection::Up);
  EXPECT_EQ(f->NumPolesBox->text(), "20");
  EXPECT_TRUE(Silver(f->NumPolesBox));
  EXPECT_EQ(D().NumPoles, 20);
  EXPECT_EQ(D().NumSections, 10);

  f->FilterMenuClick(f->VCVSBandPass);
  f->NumPolesBox->setText("15");
  f->CalcButtonClick(f->CalcButton);
  EXPECT_EQ(D().NumPoles, 10);
  EXPECT_EQ(D().NumSections, 10);  // every pole one section
}

TEST_F(MainWindowTest, StepsUseTheCtrlStepWhenCtrlIsHeld) {
  f->F0UpDown->Press(TUpDownDirection::Up);
  EXPECT_EQ(f->F0Box->text(), "5.100");
  ForceCtrlKeyStateForTesting(true);
  f->F0UpDown->Press(TUpDownDirection::Up);
  EXPECT_EQ(f->F0Box->text(), "6.100");
  EXPECT_DOUBLE_EQ(D().F0, 6100.0);
  f->GammaUpDown->Press(TUpDownDirection::Down);
  EXPECT_EQ(f->GammaBox->text(), "-0.50");
}

// Every stepper's base step and its step with Ctrl held, both pinned.
TEST_F(MainWindowTest, EveryStepperHasItsBaseAndItsCtrlStep) {
  struct Case {
    const char* name;
    QAction* circuit;
    QAction* family;
    QLineEdit* box;
    TUpDown* upDown;
    const char* start;
    const char* afterStep;
    const char* afterCtrlStep;
  };
  QAction* lowPass = f->VCVSLowPass;
  const Case cases[] = {
      {"poles", lowPass, f->ChebyshevMenu, f->NumPolesBox, f->NumPolesUpDown, "5", "6", "7"},
      {"ripple", lowPass, f->ChebyshevMenu, f->RippleBox, f->RippleUpDown, "0.200", "0.210",
       "0.310"},
      {"F0", lowPass, f->ChebyshevMenu, f->F0Box, f->F0UpDown, "5.000", "5.100", "6.100"},
      {"bandwidth", f->VCVSBandPass, f->ChebyshevMenu, f->BandWidthBox, f->BandWidthUpDown, "2.000",
       "2.100", "3.100"},
      {"gain", lowPass, f->ChebyshevMenu, f->FilterGainBox, f->GainUpDown, "2.000", "2.100",
       "3.100"},
      {"gamma", lowPass, f->AdjustableMenu, f->GammaBox, f->GammaUpDown, "0.00", "0.05", "0.55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f->FilterMenuClick(c.circuit);
    f->FilterMenuClick(c.family);
    ASSERT_TRUE(c.upDown->isEnabled());
    ForceCtrlKeyStateForTesting(false);
    c.box->setText(c.start);
    c.upDown->Press(TUpDownDirection::Up);
    EXPECT_EQ(StdText(c.box->text()), c.afterStep);
    ForceCtrlKeyStateForTesting(true);
    c.upDown->Press(TUpDownDirection::Up);
    EXPECT_EQ(StdText(c.box->text()), c.afterCtrlStep);
  }
  ForceCtrlKeyStateForTesting(false);
}

TEST_F(MainWindowTest, GammaLabelNamesTheApproximatedFamily) {
  const std::pair<const char*, const char*> cases[] = {
      {"-0.7", "~ Bessel"},
      {"-0.65", "~ Bessel"},
      {"-0.75", "~ Bessel"},
      {"-0.95", "~ Gauss"},
      {"0.9", "Adj Gauss"},
      {"0.95", "~Butterworth"},
      {"0.0", "Adj Gauss"},
      {"-0.8", "Adj Gauss"},
      // Either side of each edge: -0.9 and 0.9 themselves are no longer
      // Gauss or Butterworth; the Bessel band is closed at both ends.
      {"-0.9", "Adj Gauss"},
      {"-0.91", "~ Gauss"},
      {"0.91", "~Butterworth"},
      {"-0.76", "Adj Gauss"},
      {"-0.64", "Adj Gauss"}};
  for (auto [typed, label] : cases) {
    Enter(f->GammaBox, typed);
    EXPECT_EQ(f->GammaLabel->text(), label) << typed;
  }
  // For every other family the box is disabled and the label says Adj Gauss.
  f->GammaBox->setText("-0.7");
  f->FilterMenuClick(f->ButterworthMenu);
  EXPECT_FALSE(f->GammaBox->isEnabled());
  EXPECT_EQ(f->GammaLabel->text(), "Adj Gauss");
}

TEST_F(MainWindowTest, CapacitorArrowStepsToTheNextStandardValue) {
  CompSelectForm->FivePercentCapacitorButton->click();  // runs a pass
  EXPECT_EQ(f->RCToleranceLabel->text(), "C 5%   R 1%");
  f->C1UpDown->Press(TUpDownDirection::Up);
  EXPECT_NEAR(D().C1Value[0], 110e-12, 1e-24);
  EXPECT_EQ(f->C1ValueBox->text(), "110 pF");
  f->C1UpDown->Press(TUpDownDirection::Down);
  EXPECT_NEAR(D().C1Value[0], 100e-12, 1e-24);
  // C2 of the selected section only.
  Enter(f->SectionBox, "1");
  f->C2UpDown->Press(TUpDownDirection::Up);
  EXPECT_NEAR(D().C2Value[1], 1.1e-9, 1e-21);
  EXPECT_NEAR(D().C2Value[0], 1e-9, 1e-21);
}

TEST_F(MainWindowTest, SectionStepStaysWithinTheSections) {
  f->SectionUpDown->Press(TUpDownDirection::Up);
  EXPECT_EQ(D().SelectedSection, 1);
  f->SectionUpDown->Press(TUpDownDirection::Up);
  EXPECT_EQ(D().SelectedSection, 1);  // 3 poles: sections 0 and 1
  EXPECT_EQ(f->SectionBox->text(), "1");
  f->SectionUpDown->Press(TUpDownDirection::Down);
  f->SectionUpDown->Press(TUpDownDirection::Down);
  EXPECT_EQ(D().SelectedSection, 0);
}

TEST_F(MainWindowTest, F5CyclesThroughEveryFamilyIncludingPapoulis) {
  f->FilterMenuClick(f->ButterworthMenu);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    f->FormKeyDown(Qt::Key_F5, Qt::NoModifier);
    seen.push_back(D().ResponseType);
    if (D().ResponseType == PAPOULIS) {
      EXPECT_TRUE(f->RippleBox->isEnabled());
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{CHEBYSHEV, PAPOULIS, BESSEL, GAUSS, ADJ_GAUSS, BUTTERWORTH}));
}

TEST_F(MainWindowTest, F7ReachesTheHalfOctaveSweep) {
  f->FilterMenuClick(f->LinearSweep);
  EXPECT_DOUBLE_EQ(f->State.FStart, 1.0);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    f->FormKeyDown(Qt::Key_F7, Qt::NoModifier);
    seen.push_back(f->State.SweepType);
    if (f->State.SweepType == SWEEP_HALF_OCTAVE) {
      EXPECT_DOUBLE_EQ(f->State.FStart, 2500.0);
      EXPECT_DOUBLE_EQ(f->State.FStop, 10000.0);
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 0}));
}

TEST_F(MainWindowTest, ArrowKeysStepWhatWasClickedLast) {
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));

  QTest::mouseClick(f->Memo->viewport(), Qt::LeftButton);
  EXPECT_EQ(f->State.ArrowTarget, ARROW_NONE);
  const double c1 = D().C1Value[0], c2 = D().C2Value[0];
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(D().C1Value[0], c1);
  EXPECT_EQ(D().C2Value[0], c2);
  EXPECT_EQ(D().SelectedSection, 0);

  QTest::mouseClick(f->C2ValueBox, Qt::LeftButton);
  EXPECT_EQ(f->State.ArrowTarget, ARROW_C2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_GT(D().C2Value[0], c2);               // exactly once, not once per parent
  EXPECT_NEAR(D().C2Value[0], 1.2e-9, 1e-21);  // 10 % capacitors: 1.0 nF -> 1.2 nF

  QTest::mouseClick(f->SectionBox, Qt::LeftButton);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  EXPECT_EQ(D().SelectedSection, 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(D().SelectedSection, 0);
  f->hide();
}

TEST_F(MainWindowTest, BandPassTakesBackTheHilbertPhase) {
  f->FileMenuClick(f->HilbertPhaseMenu);
  EXPECT_EQ(f->PlotPhaseBox->text(), "Hilbert Phase");
  EXPECT_TRUE(f->PlotPhaseBox->isChecked());
  f->FilterMenuClick(f->VCVSBandPass);
  EXPECT_FALSE(f->HilbertPhaseMenu->isEnabled());
  EXPECT_FALSE(f->HilbertPhaseMenu->isChecked());
  EXPECT_TRUE(f->PhaseMenu->isChecked());
  EXPECT_EQ(f->PlotPhaseBox->text(), "Phase");
  EXPECT_TRUE(f->BandWidthBox->isEnabled());
  f->FilterMenuClick(f->VCVSLowPass);
  EXPECT_TRUE(f->HilbertPhaseMenu->isEnabled());
  EXPECT_FALSE(f->HilbertPhaseMenu->isChecked());
  EXPECT_TRUE(f->PhaseMenu->isChecked());
}

TEST_F(MainWindowTest, LinearAndDbMagnitudeSetTheCheckBoxesQuietly) {
  QSignalSpy magClicks(f->PlotMagBox, &QCheckBox::clicked);
  f->PlotMag1dBBox->setChecked(false);
  f->FileMenuClick(f->LinearMagMenu);
  EXPECT_TRUE(f->LinearMagMenu->isChecked());
  EXPECT_FALSE(f->dBMagMenu->isChecked());
  EXPECT_FALSE(f->PlotMagBox->isEnabled());
  EXPECT_FALSE(f->PlotMagBox->isChecked());
  EXPECT_TRUE(f->PlotMag1dBBox->isChecked());
  EXPECT_EQ(f->PlotMag1dBBox->text(), "Linear Mag");

  f->FileMenuClick(f->dBMagMenu);
  EXPECT_TRUE(f->dBMagMenu->isChecked());
  EXPECT_FALSE(f->LinearMagMenu->isChecked());
  EXPECT_TRUE(f->PlotMagBox->isEnabled());
  EXPECT_TRUE(f->PlotMagBox->isChecked());
  EXPECT_FALSE(f->PlotMag1dBBox->isChecked());
  EXPECT_EQ(f->PlotMag1dBBox->text(), "Mag   1 dB");
  EXPECT_EQ(magClicks.count(), 0);
}

TEST_F(MainWindowTest, ReadOutItemsBehaveAsARadioPair) {
  f->ValueAtFrquencyReadOutMenu->trigger();  // a real menu click
  EXPECT_TRUE(f->ValueAtFrquencyReadOutMenu->isChecked());
  EXPECT_FALSE(f->GraphPositionReadOutMenu->isChecked());
  f->ValueAtFrquencyReadOutMenu->trigger();  // clicking the checked item keeps it
  EXPECT_TRUE(f->ValueAtFrquencyReadOutMenu->isChecked());
  f->GraphPositionReadOutMenu->trigger();
  EXPECT_TRUE(f->GraphPositionReadOutMenu->isChecked());
  EXPECT_FALSE(f->ValueAtFrquencyReadOutMenu->isChecked());
}

TEST_F(MainWindowTest, WorstCaseReadsTheRunCountExceptForSteppers) {
  CompSelectForm->WorstCaseMaxBox->setText("abc");
  f->WorstButton->click();
  EXPECT_FALSE(f->PlotPulseBox->isEnabled());
  EXPECT_EQ(CompSelectForm->WorstCaseMaxBox->text(), "10");
  EXPECT_EQ(FieldTextUtf8(D().PartsModeName), "WorstButton");
  EXPECT_FALSE(WaitCursorShown());  // the pass puts the arrow back

  // Stepping a capacitor or the section recomputes only the nominal response.
  CompSelectForm->WorstCaseMaxBox->setText("abc");
  f->C1UpDown->Press(TUpDownDirection::Up);
  f->SectionUpDown->Press(TUpDownDirection::Up);
  EXPECT_EQ(CompSelectForm->WorstCaseMaxBox->text(), "abc");
  f->ExactButton->click();
  EXPECT_TRUE(f->PlotPulseBox->isEnabled());
}

// In worst case the C1, C2 and section steppers, by their arrows or by the
// keys, recompute the nominal response only; every other control runs the
// whole count.
TEST_F(MainWindowTest, WorstCaseRunsAllButForTheCapacitorAndSectionSteppers) {
  Enter(f->NumPolesBox, "6");
  f->SectionUpDown->Press(TUpDownDirection::Up);  // a second-order section between two others
  ASSERT_EQ(D().SelectedSection, 1);
  CompSelectForm->WorstCaseMaxBox->setText("3");
  SetCheckedQuietly(f->WorstButton, true);
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<int> runsDone;  // as the progress counts them; none for a single run
  };
  const std::vector<int> all = {1, 2, 3};
  const Case cases[] = {
      {"C1 arrow", [this] { f->C1UpDown->Press(TUpDownDirection::Up); }, {}},
      {"C2 arrow", [this] { f->C2UpDown->Press(TUpDownDirection::Up); }, {}},
      {"section arrow", [this] { f->SectionUpDown->Press(TUpDownDirection::Down); }, {}},
      {"F2 on C2",
       [this] {
         f->MouseDownBoxSelect(f->C2ValueBox);
         f->FormKeyDown(Qt::Key_F2, Qt::NoModifier);
       },
       {}},
      {"F1 on the section",
       [this] {
         f->MouseDownBoxSelect(f->SectionBox);
         f->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
       },
       {}},
      {"F0 arrow", [this] { f->F0UpDown->Press(TUpDownDirection::Up); }, all},
      {"gain arrow", [this] { f->GainUpDown->Press(TUpDownDirection::Up); }, all},
      {"poles arrow", [this] { f->NumPolesUpDown->Press(TUpDownDirection::Down); }, all},
      {"Calc", [this] { f->CalcButton->click(); }, all},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<int> done;
    auto watch = QObject::connect(f, &TTopForm::WorstCaseRunDone, f,
                                  [&](int runsDone, int) { done.push_back(runsDone); });
    k.act();
    QObject::disconnect(watch);
    EXPECT_EQ(done, k.runsDone);
    EXPECT_FALSE(f->RunsInProgress);
    EXPECT_FALSE(WaitCursorShown());
  }
}

// F1 and the up arrow step the box clicked last up, F2 and the down arrow
// down; other function keys step nothing.
TEST_F(MainWindowTest, FunctionKeysStepLikeTheArrowKeys) {
  Enter(f->NumPolesBox, "6");
  f->SectionUpDown->Press(TUpDownDirection::Up);
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  struct Target {
    QLineEdit* box;
    TUpDown* arrows;
    std::function<double()> value;
  };
  const Target targets[] = {
      {f->SectionBox, f->SectionUpDown, [this] { return double(D().SelectedSection); }},
      {f->C1ValueBox, f->C1UpDown, [this] { return D().C1Value[D().SelectedSection]; }},
      {f->C2ValueBox, f->C2UpDown, [this] { return D().C2Value[D().SelectedSection]; }},
  };
  const std::pair<Qt::Key, int> keys[] = {{Qt::Key_F1, 1},    {Qt::Key_Up, 1}, {Qt::Key_F2, -1},
                                          {Qt::Key_Down, -1}, {Qt::Key_F3, 0}, {Qt::Key_F6, 0}};
  for (const Target& t : targets) {
    QTest::mouseClick(t.box, Qt::LeftButton);
    for (auto [key, direction] : keys) {
      SCOPED_TRACE(t.box->objectName().toStdString() + " " +
                   QKeySequence(key).toString().toStdString());
      ASSERT_EQ(D().SelectedSection, 1);
      const double before = t.value();
      QTest::keyClick(QApplication::focusWidget(), key);
      const double after = t.value();
      EXPECT_EQ((after > before) - (after < before), direction);
      // Back where it was, for the next key.
      if (direction != 0)
        t.arrows->Press(direction > 0 ? TUpDownDirection::Down : TUpDownDirection::Up);
      EXPECT_DOUBLE_EQ(t.value(), before);
    }
  }
  f->hide();
}

// The progress panel comes with every worst case of more than one run.
TEST_F(MainWindowTest, ProgressPanelFromTwoRunsOn) {
  struct Case {
    const char* count;
    std::vector<int> runsDone;
  };
  const Case cases[] = {{"1", {}}, {"2", {1, 2}}};
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  SetCheckedQuietly(f->WorstButton, true);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    CompSelectForm->WorstCaseMaxBox->setText(k.count);
    std::vector<int> done;
    bool panelShown = true;
    int maximum = 0;
    auto watch = QObject::connect(f, &TTopForm::WorstCaseRunDone, f, [&](int runsDone, int) {
      done.push_back(runsDone);
      panelShown = panelShown && f->RunProgress.Panel->isVisible();
      maximum = f->RunProgress.Bar->maximum();
    });
    f->CalcButtonClick(f->CalcButton);
    QObject::disconnect(watch);
    EXPECT_EQ(done, k.runsDone);
    if (!k.runsDone.empty()) {
      EXPECT_TRUE(panelShown);
      EXPECT_EQ(maximum, 2);
    }
    EXPECT_FALSE(f->RunProgress.Panel->isVisible());
  }
  f->hide();
}

// A stepper's repeat that fires while worst-case runs let events through
// changes its box only: the runs keep the design the pass read, and the next
// pass reads the stepped box.
TEST_F(MainWindowTest, AStepDuringWorstCaseRunsWaitsForTheNextPass) {
  Enter(f->NumPolesBox, "6");
  CompSelectForm->WorstCaseMaxBox->setText("5");
  SetCheckedQuietly(f->WorstButton, true);
  std::vector<int> sectionsSeen;
  QObject::connect(f, &TTopForm::WorstCaseRunDone, f, [&](int runsDone, int) {
    if (runsDone == 2) f->NumPolesUpDown->Press(TUpDownDirection::Up);
    sectionsSeen.push_back(D().NumSections * 100 + D().NumPoles);
  });
  f->CalcButtonClick(f->CalcButton);
  EXPECT_EQ(sectionsSeen, (std::vector<int>{306, 306, 306, 306, 306}));
  EXPECT_EQ(f->NumPolesBox->text(), "7");
  f->CalcButtonClick(f->CalcButton);
  EXPECT_EQ(D().NumPoles, 7);
  EXPECT_EQ(D().NumSections, 4);
}

TEST_F(MainWindowTest, ListingOfAThreePoleButterworthLowPass) {
  f->FilterMenuClick(f->ButterworthMenu);
  // 5 kHz, 100 pF: the first-order R1 is 1/(w C1) = 318 k; the unity-gain
  // Sallen-Key pair has R1 + R2 = 1/(w C1) and R1 R2 = 1/(w^2 C1 C2): 35.9 k and 282 k.
  const QString ohm = QString::fromUtf8("\u03A9");
  QStringList expected = {
      "Section 0",        "R1 = 318 k" + ohm,  "R2 = 0.00 " + ohm, "R3 = Not Used",
      "R4 = 0.00 " + ohm, "C1 = 100 pF",       "C2 = Not Used",    "",
      "Section 1",        "R1 = 35.9 k" + ohm, "R2 = 282 k" + ohm, "R3 = Not Used",
      "R4 = 0.00 " + ohm, "C1 = 100 pF",       "C2 = 1.00 nF",     ""};
  EXPECT_EQ(MemoLines(), expected);
  EXPECT_EQ(f->Memo->textCursor().position(), 0);
}

TEST_F(MainWindowTest, ResizeMovesTheSectionColumnToTheRightEdge) {
  f->show();
  // After worst-case runs Response holds the last random run; a new pass
  // would draw new random values, a redraw keeps it.
  CompSelectForm->WorstCaseMaxBox->setText("5");
  f->WorstButton->click();
  const std::vector<Complex> last(f->State.Response.get(),
                                  f->State.Response.get() + NUM_GRID_POINTS);
  f->resize(900, 700);
  EXPECT_EQ(
      std::vector<Complex>(f->State.Response.get(), f->State.Response.get() + NUM_GRID_POINTS),
      last);
  const int w = f->ClientArea->width(), h = f->ClientArea->height();
  EXPECT_EQ(f->BasePanel->geometry(), QRect(w - 130, 0, 130, 149));
  EXPECT_EQ(f->Memo->geometry(), QRect(w - 130, 149, 130, h - 149 - 1));
  // Redrawn for the new size without a new calculation.
  EXPECT_GE(f->BitMap->Picture.width(), w);
  f->hide();
}

TEST_F(MainWindowTest, ThresholdBoxIsStoredAsANegativeMagnitude) {
  OptionsForm->GDPhaseThresholdBox->setText("30");
  OptionsForm->ApplyButton->click();
  EXPECT_DOUBLE_EQ(f->State.GdPhaseThresholdDb, -30.0);
  OptionsForm->GDPhaseThresholdBox->setText("-40");
  OptionsForm->ApplyButton->click();
  EXPECT_DOUBLE_EQ(f->State.GdPhaseThresholdDb, -40.0);
  EXPECT_EQ(OptionsForm->windowTitle(), f->ThresholdMenu->text());
}

TEST_F(MainWindowTest, ResizeBeforeStartUpDoesNothingHarmful) {
  TTopForm early;  // no FormShow yet: no buffers, no design
  early.resize(800, 600);
  early.RedrawResults(0);
  early.CalcButtonClick(early.CalcButton);
  EXPECT_TRUE(early.BitMap->Picture.isNull());
  TopForm = f;  // the early window's destructor cleared nothing of ours
}

TEST_F(MainWindowTest, FailedBufferIsReportedOnceAndStopsThePass) {
  TTopForm g;
  ClearRecordedMessages();
  SetBufferAllocationLimitForTesting(3);  // Freq, MagDb, RefMagDb, then failures
  g.FormShow();
  SetBufferAllocationLimitForTesting(-1);
  ASSERT_GE(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages()[0].text, "Memory not Allocated in Main Init");
  int initMessages = 0;
  for (const TRecordedMessage& m : RecordedMessages()) {
    initMessages += m.text == "Memory not Allocated in Main Init";
  }
  EXPECT_EQ(initMessages, 1);
  // The first pass and every later one stop with a message instead of
  // writing into missing buffers.
  const size_t before = RecordedMessages().size();
  g.F0UpDown->Press(TUpDownDirection::Up);
  g.resize(800, 600);
  EXPECT_EQ(RecordedMessages().size(), before + 1);
  EXPECT_TRUE(g.Memo->toPlainText().isEmpty());
  TopForm = f;
}

TEST_F(MainWindowTest, EveryMenuCommandRunsAndShowsItsWindow) {
  f->show();
  for (QMenu* menu : {f->FileMenu, f->CircuitMenu, f->ResponseMenu, f->SweepMenu, f->PartsMenu,
                      f->PlotOptionsMenu, f->HelpMenu}) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || a == f->ExitMenu) continue;
      a->trigger();  // dialogs answer "cancelled" in this mode
    }
  }
  EXPECT_TRUE(CompSelectForm->isVisible());
  EXPECT_TRUE(DCBiasForm->isVisible());
  EXPECT_TRUE(OptionsForm->isVisible());
  EXPECT_TRUE(AboutForm->isVisible());
  EXPECT_TRUE(HelpForm->isVisible());
  EXPECT_FALSE(PolyForm->isVisible());
  // The last items of each group won.
  EXPECT_EQ(D().CircuitType, NOTCH);
  EXPECT_EQ(D().ResponseType, PAPOULIS);
  EXPECT_EQ(f->State.SweepType, SWEEP_TWO_DECADES);
  EXPECT_TRUE(f->HilbertPhaseMenu->isChecked());  // the notch keeps the Hilbert phase
  EXPECT_TRUE(f->PlotOptionsMenu->isEnabled());
  for (QWidget* w : {static_cast<QWidget*>(CompSelectForm), static_cast<QWidget*>(DCBiasForm),
                     static_cast<QWidget*>(OptionsForm), static_cast<QWidget*>(AboutForm),
                     static_cast<QWidget*>(HelpForm)}) {
    w->hide();
  }
  f->hide();
}

TEST_F(MainWindowTest, EnterInABoxRunsCalc) {
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  f->F0Box->setFocus();
  f->F0Box->setText("2");
  QTest::keyClick(f->F0Box, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(D().F0, 2000.0);
  EXPECT_EQ(f->F0Box->text(), "2.000");
  f->hide();
}

TEST_F(MainWindowTest, EnterOnACheckBoxRunsCalcAndOnAButtonClicksIt) {
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  f->F0Box->setText("3");  // typed, not yet calculated
  f->PlotPhaseBox->setFocus();
  QTest::keyClick(f->PlotPhaseBox, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(D().F0, 3000.0);
  EXPECT_FALSE(f->PlotPhaseBox->isChecked()) << "Enter is not a click of the check box";

  EXPECT_FALSE(f->ExchangeRefButton->isEnabled());
  f->SetReferenceButton->setFocus();
  QTest::keyClick(f->SetReferenceButton, Qt::Key_Return);
  EXPECT_TRUE(f->ExchangeRefButton->isEnabled()) << "Enter on \"Set Ref\" sets the reference";
  f->hide();
}

TEST_F(MainWindowTest, MouseOverThePlotWritesTheReadOut) {
  const QImage before = f->BitMap->Picture.copy();
  const int x = (f->State.PlotLeft + f->State.PlotRight) / 2;
  const int y = (f->State.PlotTop + f->State.PlotBottom) / 2;
  QTest::mouseMove(f->BitMap, QPoint(x, y));
  f->BitMapMouseMove(Qt::NoModifier, x, y);
  EXPECT_NE(f->BitMap->Picture, before);
  // Only the strip above the plot changes.
  const QImage after = f->BitMap->Picture;
  for (int row = f->State.PlotTop; row < f->State.PlotBottom; row += 7) {
    for (int col = f->State.PlotLeft; col < f->State.PlotRight; col += 7) {
      ASSERT_EQ(after.pixel(col, row), before.pixel(col, row)) << col << "," << row;
    }
  }
}

TEST_F(MainWindowTest, StartUpLaysOutTheClientAreaWithoutAScreen) {
  // The fixture never showed the window, as in a batch run.
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->ClientArea->width(), 725);
  EXPECT_EQ(f->BasePanel->x(), 725 - 130);
  EXPECT_GT(f->State.PlotWidth, 300);
  EXPECT_GT(f->State.PlotHeight, 200);
  EXPECT_LT(f->State.PlotRight, 725 - 130);
}

TEST_F(MainWindowTest, SectionHintsReachTheCapacitorControls) {
  f->FilterMenuClick(f->ButterworthMenu);
  f->SectionUpDown->Press(TUpDownDirection::Up);  // the second-order section
  EXPECT_TRUE(f->C1ValueLabel->isVisibleTo(f));
  EXPECT_TRUE(f->C1ValueLabel->text().startsWith("Set < "))
      << f->C1ValueLabel->text().toStdString();
  EXPECT_EQ(BoxColour(f->C1ValueBox), TBoxColour::Window);
  // Past the limit the section works with a lower C1 and the box turns yellow.
  for (int i = 0; i < 8; ++i) f->C1UpDown->Press(TUpDownDirection::Up);
  EXPECT_EQ(BoxColour(f->C1ValueBox), TBoxColour::Yellow);
  EXPECT_LT(f->State.Parts.C1[1], D().C1Value[1]);
  // The first-order section has no limit to show; the high pass no C2 to choose.
  f->SectionUpDown->Press(TUpDownDirection::Down);
  EXPECT_FALSE(f->C1ValueLabel->isVisibleTo(f));
  EXPECT_TRUE(f->C2Panel->isVisibleTo(f));
  f->FilterMenuClick(f->VCVSHighPass);
  EXPECT_FALSE(f->C2Panel->isVisibleTo(f));
}

TEST_F(MainWindowTest, ListingAndReferenceAreDrawnOncePerCalculation) {
  QSignalSpy listings(f->Memo, &QPlainTextEdit::textChanged);
  CompSelectForm->WorstCaseMaxBox->setText("50");
  f->WorstButton->click();
  EXPECT_EQ(listings.count(), 1);  // run 0 only, not once per run

  // No reference yet: nothing is re-simulated for it.
  EXPECT_EQ(f->State.RefResponse[10], Complex(0.0, 0.0));
  f->ExactButton->click();
  f->SetReferenceButton->click();
  EXPECT_TRUE(f->PlotReferenceBox->isEnabled());
  EXPECT_TRUE(f->PlotReferenceBox->isChecked());
  EXPECT_NE(f->State.RefResponse[10], Complex(0.0, 0.0));
  // Unchecking "Plot Ref" leaves the reference response alone.
  f->State.RefResponse[10] = Complex(7.0, 0.0);
  f->PlotReferenceBox->click();
  EXPECT_EQ(f->State.RefResponse[10], Complex(7.0, 0.0));
}
