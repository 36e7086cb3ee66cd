// Start-up and close, resize, keys, the menu groups and the rule that keeps the
// option controls in line with the design.
#include <QApplication>
#include <QLayout>
#include <array>
#include <cstring>

#include "app/components/Componentform.h"
#include "app/files/CurvesExport.h"
#include "app/files/Directories.h"
#include "app/files/FileCommands.h"
#include "app/main/Main.h"
#include "app/main/MainLinks.h"
#include "app/tools/Options.h"
#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "io/Filesaveread.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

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

void TTopForm::FormShow() {
  StartupDone = true;  // later showings do nothing
  InitDirectories(State);
  InitDesignState();
  ReadSettings(*this);
  if (OpenCommandLineFile) OpenCommandLineDesign(*this, QApplication::arguments());
  SyncOptionControls();
  LayOutClientArea();  // the first drawing needs the client size, shown or not
  CalcButtonClick(CalcButton);
  MarkDesignSaved();  // the fresh start (or the file just opened) is unchanged
  resize(725, height());
  // A window that is not on the screen (batch runs) gets no resize event.
  if (!isVisible()) {
    LayOutClientArea();
    FormResize();
  }
}

void TTopForm::LayOutClientArea() {
  if (!layout()) return;
  layout()->invalidate();
  layout()->activate();
  // A window off the screen gets no resize events, so its scroll area does
  // not size the page: the page takes the area's size here.
  if (!isVisible()) {
    ClientArea->resize(ClientScroll->size().expandedTo(ClientArea->minimumSize()));
  }
}

void TTopForm::FormClose() {
  ResizeRedraws = false;
  if (DesignStateReady && WritesSettingsOnClose) WriteSettings(*this);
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

bool TTopForm::MaySetDesignAside() {
  if (!DesignModified || DialogMode() == TDialogMode::Batch) return true;
  const std::string& path = State.DesignFilePath;
  const QString name = path.empty() ? QString("Untitled") : QText(FileNamePart(path));
  switch (AskSaveChanges(this, name)) {
    case TSaveChangesAnswer::Save:
      return SaveDesign(*this);
    case TSaveChangesAnswer::Discard:
      return true;
    case TSaveChangesAnswer::Cancel:
      return false;
  }
  return false;
}

void TTopForm::FormResize() {
  const int clientWidth = ClientArea->width();
  BasePanel->move(clientWidth - BasePanel->width(), 0);
  PlaceListing();
  RedrawResults(0);
}

void TTopForm::PlaceListing() {
  const int clientHeight = ClientArea->height();
  const int width = BasePanel->width();
  const int column = std::max(0, clientHeight - BasePanel->height() - 1);
  const int warning = BuildWarningLabel->isHidden()
                          ? 0
                          : std::min(BuildWarningLabel->heightForWidth(width), column / 2);
  Memo->setGeometry(BasePanel->x(), BasePanel->height(), width, column - warning);
  BuildWarningLabel->setGeometry(BasePanel->x(), BasePanel->height() + column - warning, width,
                                 warning);
}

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

void TTopForm::FileMenuClick(QObject* sender) {
  if (sender == ComponentsMenu || sender == ToleranceButton) {
    if (CompSelectForm) CompSelectForm->ShowCentred(*this);
  } else if (sender == CircuitInfoMenu) {
    ShowCircuitHelp(*this);
  } else if (sender == ProgramInfoMenu) {
    ShowProgramInfo(*this);
  } else if (sender == DCBiasToolMenu) {
    ShowDCBiasTool(*this);
  } else if (sender == JointStdValuesMenu) {
    JointStdValuesMenu->setChecked(!JointStdValuesMenu->isChecked());
    CalcButtonClick(JointStdValuesMenu);  // the parts change
  } else if (sender == StdValueErrorsMenu) {
    ShowStdValueErrors(*this);
  } else if (sender == NoiseReportMenu) {
    ShowNoiseReport(*this);
  } else if (sender == SavePlotBitmapMenu) {
    SavePlotBitmap(*this);
  } else if (sender == PrintScreenMenu) {
    PrintMainWindow(*this);
  } else if (sender == AboutMenu) {
    ShowAbout(*this);
  } else if (sender == FileSaveMenu) {
    SaveDesign(*this);
  } else if (sender == FileSaveAsMenu) {
    SaveDesignAs(*this);
  } else if (sender == FileOpenMenu) {
    OpenDesign(*this, "");
  } else if (sender == PrevFile0Menu || sender == PrevFile1Menu || sender == PrevFile2Menu ||
             sender == PrevFile3Menu) {
    int i = sender == PrevFile0Menu   ? 0
            : sender == PrevFile1Menu ? 1
            : sender == PrevFile2Menu ? 2
                                      : 3;
    OpenDesign(*this, State.RecentFiles[i]);
  } else if (sender == SaveCircuitValuesMenu) {
    SaveCircuitValues(*this);
  } else if (sender == SaveCurvesCsvMenu) {
    SaveCurvesCsv(*this);
  } else if (sender == SaveSpiceNetlistMenu) {
    SaveSpiceNetlist(*this);
  } else if (sender == SinglePoleOpAmpMenu) {
    SinglePoleOpAmpMenu->setChecked(!SinglePoleOpAmpMenu->isChecked());
    CalcButtonClick(sender);
  } else if (sender == ExitMenu) {
    close();
  } else if (sender == ThresholdMenu) {
    if (OptionsForm) {
      OptionsForm->show();
      OptionsForm->raise();
    }
  } else if (sender == GraphPositionReadOutMenu) {
    GraphPositionReadOutMenu->setChecked(true);
    ValueAtFrquencyReadOutMenu->setChecked(false);
  } else if (sender == ValueAtFrquencyReadOutMenu) {
    ValueAtFrquencyReadOutMenu->setChecked(true);
    GraphPositionReadOutMenu->setChecked(false);
  } else if (sender == PhaseMenu) {
    PhaseMenu->setChecked(true);
    HilbertPhaseMenu->setChecked(false);
    PlotPhaseBox->setText("Phase");
    SetCheckedQuietly(PlotPhaseBox, true);
    RedrawResults(0);
  } else if (sender == HilbertPhaseMenu) {
    HilbertPhaseMenu->setChecked(true);
    PhaseMenu->setChecked(false);
    PlotPhaseBox->setText("Hilbert Phase");
    SetCheckedQuietly(PlotPhaseBox, true);
    RedrawResults(0);
  } else if (sender == LinearMagMenu) {
    LinearMagMenu->setChecked(true);
    dBMagMenu->setChecked(false);
    PlotMagBox->setEnabled(false);
    SetCheckedQuietly(PlotMagBox, false);
    SetCheckedQuietly(PlotMag1dBBox, true);
    PlotMag1dBBox->setText("Linear Mag");
    RedrawResults(0);
  } else if (sender == dBMagMenu) {
    dBMagMenu->setChecked(true);
    LinearMagMenu->setChecked(false);
    PlotMagBox->setEnabled(true);
    SetCheckedQuietly(PlotMagBox, true);
    SetCheckedQuietly(PlotMag1dBBox, false);
    PlotMag1dBBox->setText("Mag   1 dB");
    RedrawResults(0);
  }
}

void TTopForm::SetReferenceButtonClick() { SetReferenceDesign(*this); }

void TTopForm::ExchangeRefButtonClick() { ExchangeReferenceDesign(*this); }
