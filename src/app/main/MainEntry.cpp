// Parameter entry: one handler per up-down control. A click reads the box
// under its entry rule, steps it, shows the new value and starts a pass,
// whose own read (MainInputs) clamps a step past a limit. The rules are the
// engine's (analysis/DesignPass); the window moves texts and colours.
#include "analysis/DesignPass.h"
#include "app/main/Main.h"
#include "app/main/MainInputs.h"
#include "core/Formatfunctions.h"
#include "platform/Controls.h"
#include "platform/Platform.h"
#include "prototype/Mathfunctions.h"
#include "synthesis/StdValues.h"

namespace {

// The Ctrl key, held at the moment of the click, selects the coarse step.
void StepBox(TTopForm& f, TDesignBox box, QObject* sender, TUpDownDirection button) {
  QLineEdit* edit = DesignBoxes(f)[static_cast<int>(box)];
  const TBoxStep step = StepDesignBox(box, StdText(edit->text()), button == TUpDownDirection::Up,
                                      IsCtrlKeyDown(), f.State);
  ShowBoxText(edit, step.Text, step.Silver);
  if (step.Correction) ReportEntryCorrection(*step.Correction);
  f.CalcButtonClick(sender);
}

}  // namespace

void TTopForm::NumPolesUpDownClick(QObject* sender, TUpDownDirection button) {
  StepBox(*this, TDesignBox::NumPoles, sender, button);
}

void TTopForm::RippleUpDownClick(QObject* sender, TUpDownDirection button) {
  StepBox(*this, TDesignBox::Ripple, sender, button);
}

void TTopForm::F0UpDownClick(QObject* sender, TUpDownDirection button) {
  StepBox(*this, TDesignBox::F0, sender, button);
}

void TTopForm::BandWidthUpDownClick(QObject* sender, TUpDownDirection button) {
  StepBox(*this, TDesignBox::BandWidth, sender, button);
}

void TTopForm::GainUpDownClick(QObject* sender, TUpDownDirection button) {
  StepBox(*this, TDesignBox::FilterGain, sender, button);
}

void TTopForm::GammaUpDownClick(QObject* sender, TUpDownDirection button) {
  StepBox(*this, TDesignBox::Gamma, sender, button);
}

void TTopForm::SectionUpDownClick(QObject* sender, TUpDownDirection button) {
  StepBox(*this, TDesignBox::Section, sender, button);
}

void TTopForm::TestUpDownClick(QObject* sender, TUpDownDirection button) {
  StepBox(*this, TDesignBox::Test, sender, button);
}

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
