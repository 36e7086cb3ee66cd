// Parameter entry: one handler per up-down control. Called by the pass with no
// sender it only reads its box; called by a click it reads, steps, shows the
// new value and starts a pass, whose own read clamps a step past a limit.
#include <cmath>

#include "core/CheckedMath.h"
#include "core/CircuitTraits.h"
#include "core/EntryRules.h"
#include "io/Formatfunctions.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "prototype/Mathfunctions.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValues.h"
#include "synthesis/gui/Componentform.h"
#include "ui/Main.h"
#include "ui/Options.h"

namespace {

// The Ctrl key, held at the moment of the click, selects the coarse step.
double Step(double base, double withCtrl) { return IsCtrlKeyDown() ? withCtrl : base; }

// Any direction other than Up counts as down. The result is not limited here.
double Stepped(double v, TUpDownDirection button, double step) {
  return button == TUpDownDirection::Up ? v + step : v - step;
}

}  // namespace

// The pole limit is taken from the current circuit at every call. A stepped count goes to the box
// and the design unlimited: a click down at 1 stores 0 until the pass reads the box again.
// NumSections is derived here too, so later handlers see a matching section count.
void TTopForm::NumPolesUpDownClick(QObject* sender, TUpDownDirection button) {
  FILT_STRUCT& d = State.Design;
  std::string maxText = FixedOrSciFormat(MaxPoles(CircuitOf(d)), 0);
  int n = EditBoxToInt(NumPolesBox, "1", "3", maxText);
  if (sender) n = button == TUpDownDirection::Up ? n + 1 : n - 1;
  NumPolesBox->setText(QText(IntText(n)));
  d.NumPoles = n;
  d.NumSections = SectionsFromPoles(CircuitOf(d), n);
  if (sender) CalcButtonClick(sender);
}

void TTopForm::RippleUpDownClick(QObject* sender, TUpDownDirection button) {
  FILT_STRUCT& d = State.Design;
  std::string maxText = FixedOrSciFormat(RippleMaximum(FamilyOf(d), d.NumPoles), 3);
  double v = EditBoxToDouble(RippleBox, "0.000", "0.20", maxText);
  if (sender) v = Stepped(v, button, Step(0.01, 0.1));
  RippleBox->setText(QText(FixedFormat(v, 3)));
  // The box accepts 0.000, but the design never gets less than 0.001 or more than 2.0. A plain
  // click down from 0.005 shows -0.005 and stores 0.001.
  d.Ripple = ClampDouble(0.001, v, 2.0);
  if (sender) CalcButtonClick(sender);
}

void TTopForm::F0UpDownClick(QObject* sender, TUpDownDirection button) {
  double v = EditBoxToDouble(F0Box, ".001", "1.0", "1.0E5");
  if (sender) v = Stepped(v, button, Step(0.1, 1.0));
  // The box keeps three decimals while F0 takes the unrounded v. An entry read as 1.23456 is
  // stored as 1234.56 Hz and shown as 1.235, which the next read turns into 1235 Hz.
  F0Box->setText(QText(FixedFormat(v, 3)));
  State.Design.F0 = 1000.0 * v;  // the box is in kHz
  if (sender) CalcButtonClick(sender);
}

void TTopForm::BandWidthUpDownClick(QObject* sender, TUpDownDirection button) {
  double v = EditBoxToDouble(BandWidthBox, ".01", "1.0", "1.0E5");
  if (sender) v = Stepped(v, button, Step(0.1, 1.0));
  BandWidthBox->setText(QText(FixedFormat(v, 3)));
  State.Design.BandWidth = 1000.0 * v;
  if (sender) CalcButtonClick(sender);
}

void TTopForm::GainUpDownClick(QObject* sender, TUpDownDirection button) {
  FILT_STRUCT& d = State.Design;
  std::string minText = FixedFormat(GainFloorDb(CircuitOf(d)), 1);
  double v = EditBoxToDouble(FilterGainBox, minText, "0.0", "20.0");
  if (sender) v = Stepped(v, button, Step(0.1, 1.0));
  FilterGainBox->setText(QText(FixedFormat(v, 3)));
  // Decibels to an amplitude ratio: 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1.
  d.SectionGain = vm::pow(10.0, 0.05 * v);
  // The top of the magnitude axis follows the cascade's total gain.
  State.PlotTopDb = PlotTopDbFor(d.NumSections, v);
  if (sender) CalcButtonClick(sender);
}

void TTopForm::GammaUpDownClick(QObject* sender, TUpDownDirection button) {
  double v = EditBoxToDouble(GammaBox, FixedOrSciFormat(-1.0, 2), "0.0", FixedOrSciFormat(1.0, 2));
  if (sender) v = Stepped(v, button, Step(0.05, 0.5));
  GammaBox->setText(QText(FixedFormat(v, 2)));
  State.Design.Gamma = v;
  GammaLabel->setText(QText(GammaFamilyText(v, GammaBox->isEnabled())));
  if (sender) CalcButtonClick(sender);
}

void TTopForm::SectionUpDownClick(QObject* sender, TUpDownDirection button) {
  FILT_STRUCT& d = State.Design;
  // Sections count from 0, so with three sections the highest entry is 2.
  int n = EditBoxToInt(SectionBox, "0", "1", FixedOrSciFormat(d.NumSections - 1, 0));
  if (sender) {
    n = button == TUpDownDirection::Up ? n + 1 : n - 1;
    // Limited at once, unlike the other steps, because n indexes the capacitor arrays below before
    // a pass can read the box again.
    n = ClampInt(0, n, d.NumSections - 1);
  }
  n = ClampInt(0, n, MAX_SECTIONS - 1);  // never index past the arrays
  SectionBox->setText(QText(IntText(n)));
  d.SelectedSection = n;
  // Both boxes are refilled from the chosen section's stored values, so text typed into them is
  // overwritten here, not read.
  C1ValueBox->setText(QText(EngFormat(d.C1Value[n], 2, "F")));
  C2ValueBox->setText(QText(EngFormat(d.C2Value[n], 2, "F")));
  if (sender) CalcButtonClick(sender);
}

void TTopForm::TestUpDownClick(QObject* sender, TUpDownDirection button) {
  double v = EditBoxToDouble(UpDownBox, "-100.0", "1.0", "100.0");
  if (sender) v = Stepped(v, button, Step(0.01, 1.0));
  UpDownBox->setText(QText(FixedFormat(v, 3)));
  State.TestValue = v;
  if (sender) CalcButtonClick(sender);
}

// The sender picks the capacitor, and the step starts from the stored value, not from the box
// text. Any other sender, null included, steps only State.Work.C1 and starts no pass.
void TTopForm::C1C2UpDownClick(QObject* sender, TUpDownDirection button) {
  FILT_STRUCT& d = State.Design;
  const int sel = ClampInt(0, d.SelectedSection, MAX_SECTIONS - 1);
  const bool up = button == TUpDownDirection::Up;
  // From the nearest standard value, up or down by twice the capacitor
  // tolerance, back onto the series; Ctrl has no effect here.
  if (sender == C1UpDown) {
    d.C1Value[sel] = StepCapacitorEntry(d.C1Value[sel], up);
    C1ValueBox->setText(QText(EngFormat(d.C1Value[sel], 2, "F")));
    CalcButtonClick(sender);
  } else if (sender == C2UpDown) {
    d.C2Value[sel] = StepCapacitorEntry(d.C2Value[sel], up);
    C2ValueBox->setText(QText(EngFormat(d.C2Value[sel], 2, "F")));
    CalcButtonClick(sender);
  } else {
    State.Work.C1 = StepCapacitor(State.Work.C1, up);
  }
}

// Brings the design up to date with the boxes and buttons. The null sender keeps each handler from
// stepping and from calling CalcButtonClick; the direction passed is then ignored.
void TTopForm::ReadDesignInputs(QObject* /*sender*/) {
  FILT_STRUCT& d = State.Design;
  // Order matters: the ripple limit, PlotTopDb and the section limit use the
  // pole and section counts just read.
  NumPolesUpDownClick(nullptr, TUpDownDirection::Up);
  RippleUpDownClick(nullptr, TUpDownDirection::Up);
  F0UpDownClick(nullptr, TUpDownDirection::Up);
  BandWidthUpDownClick(nullptr, TUpDownDirection::Up);
  GainUpDownClick(nullptr, TUpDownDirection::Up);
  GammaUpDownClick(nullptr, TUpDownDirection::Up);
  // Comes after the pole count: when three sections become two, a selected section 2 is pulled
  // back to 1 and its capacitors are shown.
  SectionUpDownClick(nullptr, TUpDownDirection::Up);
  TestUpDownClick(nullptr, TUpDownDirection::Up);

  if (CompSelectForm) CompSelectForm->ComponentChange();

  d.IdealOpAmp = IdealOpAmpCheckBox->isChecked() ? 1 : 0;
  State.SinglePoleOpAmp = SinglePoleOpAmpMenu->isChecked();

  // The checked button's object name is itself the stored mode name, so renaming a button changes
  // what the design holds. With none checked the old name stays.
  for (QRadioButton* b : {ExactButton, StdButton, WorstButton}) {
    if (b->isChecked()) {
      SetFieldTextUtf8(d.PartsModeName, StdText(b->objectName()));
      break;
    }
  }

  // The tolerance names are taken from object names in the same way; without this window both keep
  // their values.
  if (CompSelectForm) {
    TCompSelectForm* c = CompSelectForm;
    for (QRadioButton* b :
         {c->OnePercentResistorButton, c->TwoPercentResistorButton, c->FivePercentResistorButton,
          c->TenPercentResistorButton, c->TwentyPercentResistorButton}) {
      if (b->isChecked()) {
        SetFieldTextUtf8(d.RTolName, StdText(b->objectName()));
        break;
      }
    }
    for (QRadioButton* b :
         {c->OnePercentCapacitorButton, c->TwoPercentCapacitorButton, c->FivePercentCapacitorButton,
          c->TenPercentCapacitorButton, c->TwentyPercentCapacitorButton}) {
      if (b->isChecked()) {
        SetFieldTextUtf8(d.CTolName, StdText(b->objectName()));
        break;
      }
    }
  }

  if (OptionsForm) {
    double t = EditBoxToDouble(OptionsForm->GDPhaseThresholdBox, "-200.0", "20.0", "200.0");
    // The sign of the entry does not matter: 20 and -20 both become -20.
    State.GdPhaseThresholdDb = t > 0 ? -t : t;  // never above 0 dB
  }

  d.VersionMajor = 2;
  d.VersionMinor = 2;
  d.StructSize = static_cast<int32_t>(sizeof(FILT_STRUCT));
  SetFieldTextUtf8(d.Title, State.ProgramTitle);
  // A size mismatch is only reported; the version text and caption are still updated.
  if (d.StructSize != FILT_STRUCT_SIZE)
    ShowMessageBox("FILT_STRUCT_SIZE not set correctly", "Error");
  State.VersionText =
      "Version " + FixedOrSciFormat(d.VersionMajor, 0) + "." + FixedOrSciFormat(d.VersionMinor, 0);
  SetCaption(QText(State.ProgramTitle + "  " + State.VersionText + "   " + State.DesignFileName));
}
