// The design boxes read into the design under the engine's entry rules
// (analysis/DesignPass), the component and options windows' settings with
// them, and the caption that names the design.
#include "app/main/MainInputs.h"

#include <cstring>
#include <optional>

#include "app/components/Componentform.h"
#include "app/main/Main.h"
#include "app/tools/Options.h"
#include "platform/Controls.h"
#include "platform/Platform.h"

namespace {

// The parts the checked button of the parts panel stands for.
TPartsMode CheckedPartsMode(const TTopForm& f) {
  if (f.StdButton->isChecked()) return TPartsMode::Standard;
  if (f.WorstButton->isChecked()) return TPartsMode::WorstCase;
  return TPartsMode::Exact;
}

// The class of the checked button of a tolerance group; none when none is.
std::optional<TToleranceClass> CheckedClass(
    const std::array<QRadioButton*, NUM_TOLERANCE_CLASSES>& buttons) {
  for (int i = 0; i < NUM_TOLERANCE_CLASSES; ++i) {
    if (buttons[i]->isChecked()) return static_cast<TToleranceClass>(i);
  }
  return std::nullopt;
}

TDesignInputs DesignInputsOf(const TTopForm& f) {
  TDesignInputs in;
  const auto boxes = DesignBoxes(f);
  for (int i = 0; i < NUM_DESIGN_BOXES; ++i) in.Texts[i] = StdText(boxes[i]->text());
  in.GammaEnabled = f.GammaBox->isEnabled();
  in.IdealOpAmp = f.IdealOpAmpCheckBox->isChecked();
  in.SinglePoleOpAmp = f.SinglePoleOpAmpMenu->isChecked();
  in.PartsMode = CheckedPartsMode(f);
  if (const TCompSelectForm* c = CompSelectForm) {
    in.ResistorTolerance = CheckedClass(c->ResistorButtons());
    in.CapacitorTolerance = CheckedClass(c->CapacitorButtons());
  }
  if (OptionsForm) in.ThresholdText = StdText(OptionsForm->GDPhaseThresholdBox->text());
  return in;
}

}  // namespace

std::array<QLineEdit*, NUM_DESIGN_BOXES> DesignBoxes(const TMainControls& c) {
  return {c.NumPolesBox,   c.RippleBox, c.F0Box,      c.BandWidthBox,
          c.FilterGainBox, c.GammaBox,  c.SectionBox, c.UpDownBox};
}

void ShowBoxText(QLineEdit* box, const std::string& text, bool silver) {
  box->setText(QText(text));
  SetBoxColour(box, silver ? TBoxColour::Silver : TBoxColour::Window);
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

void TTopForm::SetCaption(const QString& text) {
  CaptionText = text;
  setWindowTitle(DesignModified ? "*" + text : text);
}

void TTopForm::MarkDesignSaved() {
  SavedDesign = State.Design;
  DesignModified = false;
  SetCaption(CaptionText);
}

void TTopForm::ShowModifiedMark() {
  if (!SavedDesign) return;
  // The record is what the file holds byte for byte, so bytes decide (a NaN
  // or -0 is a change like any other).
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  DesignModified = std::memcmp(&*SavedDesign, &State.Design, sizeof(FILT_STRUCT)) != 0;
  SetCaption(CaptionText);
}
