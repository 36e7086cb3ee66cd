// Parameter entry: one handler per up-down control. A click reads the box
// under its entry rule, steps it, shows the new value and starts a pass,
// whose own read clamps a step past a limit. The rules are the engine's
// (analysis/DesignPass); the window moves texts and colours.
#include "analysis/DesignPass.h"
#include "app/components/Componentform.h"
#include "app/main/Main.h"
#include "app/tools/Options.h"
#include "core/Formatfunctions.h"
#include "platform/Controls.h"
#include "platform/Platform.h"
#include "prototype/Mathfunctions.h"
#include "synthesis/StdValues.h"

namespace {

// The design boxes in TDesignBox order.
std::array<QLineEdit*, NUM_DESIGN_BOXES> DesignBoxes(const TTopForm& f) {
  return {f.NumPolesBox,   f.RippleBox, f.F0Box,      f.BandWidthBox,
          f.FilterGainBox, f.GammaBox,  f.SectionBox, f.UpDownBox};
}

void ShowBoxText(QLineEdit* box, const std::string& text, bool silver) {
  box->setText(QText(text));
  SetBoxColour(box, silver ? TBoxColour::Silver : TBoxColour::Window);
}

// The Ctrl key, held at the moment of the click, selects the coarse step.
void StepBox(TTopForm& f, TDesignBox box, QObject* sender, TUpDownDirection button) {
  QLineEdit* edit = DesignBoxes(f)[static_cast<int>(box)];
  const TBoxStep step = StepDesignBox(box, StdText(edit->text()), button == TUpDownDirection::Up,
                                      IsCtrlKeyDown(), f.State);
  ShowBoxText(edit, step.Text, step.Silver);
  if (step.Correction) ReportEntryCorrection(*step.Correction);
  f.CalcButtonClick(sender);
}

// The checked button's name among buttons, or "" when none is.
std::string CheckedName(std::initializer_list<QRadioButton*> buttons) {
  for (QRadioButton* b : buttons) {
    if (b->isChecked()) return StdText(b->objectName());
  }
  return {};
}

TDesignInputs DesignInputsOf(const TTopForm& f) {
  TDesignInputs in;
  const auto boxes = DesignBoxes(f);
  for (int i = 0; i < NUM_DESIGN_BOXES; ++i) in.Texts[i] = StdText(boxes[i]->text());
  in.GammaEnabled = f.GammaBox->isEnabled();
  in.IdealOpAmp = f.IdealOpAmpCheckBox->isChecked();
  in.SinglePoleOpAmp = f.SinglePoleOpAmpMenu->isChecked();
  in.PartsModeName = CheckedName({f.ExactButton, f.StdButton, f.WorstButton});
  if (const TCompSelectForm* c = CompSelectForm) {
    in.RTolName = CheckedName({c->OnePercentResistorButton, c->TwoPercentResistorButton,
                               c->FivePercentResistorButton, c->TenPercentResistorButton,
                               c->TwentyPercentResistorButton});
    in.CTolName = CheckedName({c->OnePercentCapacitorButton, c->TwoPercentCapacitorButton,
                               c->FivePercentCapacitorButton, c->TenPercentCapacitorButton,
                               c->TwentyPercentCapacitorButton});
  }
  if (OptionsForm) in.ThresholdText = StdText(OptionsForm->GDPhaseThresholdBox->text());
  return in;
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

void TTopForm::ReadDesignInputs(QObject* /*sender*/) {
  const TAppliedInputs r = ApplyDesignInputs(DesignInputsOf(*this), State);
  const auto boxes = DesignBoxes(*this);
  for (int i = 0; i < NUM_DESIGN_BOXES; ++i) ShowBoxText(boxes[i], r.Texts[i], r.Silver[i]);
  for (const TEntryCorrection& c : r.Corrections) ReportEntryCorrection(c);
  GammaLabel->setText(QText(r.GammaLabel));
  C1ValueBox->setText(QText(r.C1ValueText));
  C2ValueBox->setText(QText(r.C2ValueText));
  if (OptionsForm) {
    QLineEdit* box = OptionsForm->GDPhaseThresholdBox;
    if (r.ThresholdSilver) box->setText(QText(r.ThresholdText));
    SetBoxColour(box, r.ThresholdSilver ? TBoxColour::Silver : TBoxColour::Window);
  }
  // The op-amp boxes and the tolerance classes of the component window.
  if (CompSelectForm) {
    const TComponentFigures c = CompSelectForm->ComponentChange(IdealOpAmpCheckBox->isChecked(),
                                                                JointStdValuesMenu->isChecked());
    State.OpAmpCin = c.InputC;
    State.Design.OpAmpGBW = c.GainBW;
    State.Design.OpAmpRo = c.OutputZ;
    OpAmpBWLabel->setText(c.GainBWText);
    OpAmpRoLabel->setText(c.OutputZText);
    RCToleranceLabel->setText(c.ToleranceText);
  }
  SetCaption(QText(r.Caption));
}
