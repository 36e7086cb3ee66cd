// The design's choices on the window: the Circuit, Response and Sweep items
// and the controls that follow them (the band width boxes, the ripple and
// gamma boxes, the phase items), the box the arrow keys step, and the keys
// (F1, F2 and the arrows step it, F5 the response, F7 the sweep).
#include <array>

#include "app/main/Main.h"
#include "core/CircuitTraits.h"

namespace {

// The Sweep items with the value each one stands for (the Circuit and
// Response items are in the order of their tables).
struct TMenuValues {
  std::array<std::pair<QAction*, int>, 5> Sweeps;
};

TMenuValues MenuValuesOf(const TTopForm& f) {
  return {{{{f.LinearSweep, SWEEP_LINEAR},
            {f.TwoOctaveSweep, SWEEP_TWO_OCTAVES},
            {f.ThreeOctaveSweep, SWEEP_THREE_OCTAVES},
            {f.OneDecadeSweep, SWEEP_ONE_DECADE},
            {f.TwoDecadeSweep, SWEEP_TWO_DECADES}}}};
}

}  // namespace

void TTopForm::MouseDownBoxSelect(QObject* sender) {
  if (sender == SectionBox) {
    State.ArrowTarget = ARROW_SECTION;
  } else if (sender == C1ValueBox) {
    State.ArrowTarget = ARROW_C1;
  } else if (sender == C2ValueBox) {
    State.ArrowTarget = ARROW_C2;
  } else {
    State.ArrowTarget = ARROW_NONE;
  }
}

void TTopForm::FormKeyDown(int key, Qt::KeyboardModifiers /*shift*/) {
  if (!DesignStateReady) return;
  if (key == Qt::Key_F1 || key == Qt::Key_Up || key == Qt::Key_F2 || key == Qt::Key_Down) {
    TUpDownDirection d =
        (key == Qt::Key_F1 || key == Qt::Key_Up) ? TUpDownDirection::Up : TUpDownDirection::Down;
    switch (State.ArrowTarget) {
      case ARROW_SECTION:
        SectionUpDownClick(SectionUpDown, d);
        break;
      case ARROW_C1:
        C1C2UpDownClick(C1UpDown, d);
        break;
      case ARROW_C2:
        C1C2UpDownClick(C2UpDown, d);
        break;
      default:
        break;
    }
  } else if (key == Qt::Key_F5) {
    const TFamilyTraits* family = FindFamily(FamilyOf(State.Design));
    State.Design.ResponseType = family != nullptr ? family->Next : BUTTERWORTH;
    FilterMenuClick(nullptr);
  } else if (key == Qt::Key_F7) {
    int t = State.SweepType + 1;
    State.SweepType = t > SWEEP_TWO_DECADES ? SWEEP_LINEAR : t;
    FilterMenuClick(nullptr);
  }
}

void TTopForm::FilterMenuClick(QObject* sender) {
  FILT_STRUCT& d = State.Design;
  const TMenuValues m = MenuValuesOf(*this);
  if (sender) {
    for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i) {
      if (sender == CircuitItems[i]) d.CircuitType = i;
    }
    for (int i = 0; i < NUM_RESPONSE_TYPES; ++i) {
      if (sender == FamilyItems[i]) d.ResponseType = i;
    }
    for (auto [item, value] : m.Sweeps) {
      if (sender == item) State.SweepType = value;
    }
  }
  SyncOptionControls();
  CalcButtonClick(sender);
}

void TTopForm::SyncOptionControls() {
  const FILT_STRUCT& d = State.Design;
  const bool bandKind = IsBandKind(CircuitOf(d));
  for (QWidget* w :
       std::initializer_list<QWidget*>{BandWidthBox, BandWidthUpDown, BandWidthLabel}) {
    w->setEnabled(bandKind);
  }

  if (IsKind(CircuitOf(d), TFilterKind::BandPass)) {
    // A band pass has no pure-delay part to take out of its phase.
    HilbertPhaseMenu->setEnabled(false);
    HilbertPhaseMenu->setChecked(false);
    PhaseMenu->setChecked(true);
    PlotPhaseBox->setText("Phase");
  } else {
    HilbertPhaseMenu->setEnabled(true);
  }

  const TFamilyTraits* family = FindFamily(FamilyOf(d));
  const bool ripple = family != nullptr && family->UsesRipple;
  for (QWidget* w : std::initializer_list<QWidget*>{RippleBox, RippleUpDown, RippleLabel}) {
    w->setEnabled(ripple);
  }
  const bool gamma = family != nullptr && family->UsesGamma;
  for (QWidget* w : std::initializer_list<QWidget*>{GammaBox, GammaUpDown, GammaLabel}) {
    w->setEnabled(gamma);
  }

  PlotPulseBox->setEnabled(!WorstButton->isChecked());
  ShowMenuChoices();
}

void TTopForm::ShowMenuChoices() {
  const FILT_STRUCT& d = State.Design;
  const TMenuValues m = MenuValuesOf(*this);
  // Sweep 1 (F0/2 to 2 F0, reached by F7 only) has no item: none is checked.
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i) CircuitItems[i]->setChecked(d.CircuitType == i);
  for (int i = 0; i < NUM_RESPONSE_TYPES; ++i) FamilyItems[i]->setChecked(d.ResponseType == i);
  for (auto [item, value] : m.Sweeps) item->setChecked(State.SweepType == value);
}
