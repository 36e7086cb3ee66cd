// The main window's start-up and close, and its File, Parts, Plot Options and
// Help items (with the Tolerances button and the reference buttons): each item
// to its command, its window or its own check marks.
#include <QApplication>

#include "app/components/Componentform.h"
#include "app/files/Directories.h"
#include "app/main/Main.h"
#include "app/main/MainFiles.h"
#include "app/main/MainLinks.h"
#include "app/tools/Options.h"
#include "platform/Controls.h"

// The order matters: InitDesignState sets the defaults, clears the design's name and the
// recent-file captions, and sets DesignStateReady, without which CalcButtonClick returns at once.
// The settings, the command-line file and the first pass must therefore follow it.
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

// closeEvent gets here only with no runs in progress and after MaySetDesignAside has agreed.
// Settings are written only if InitDesignState reached its end, so a state without its defaults is
// not stored.
void TTopForm::FormClose() {
  ResizeRedraws = false;
  if (DesignStateReady && WritesSettingsOnClose) WriteSettings(*this);
}

// ConnectHandlers undoes the toggle Qt makes on a checkable item before calling this, so each
// branch sees the mark as it was before the click and must set it itself. A sender that matches no
// branch does nothing.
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
    // The path comes from State by position, not from the item's caption: key 3 in the open File
    // menu triggers PrevFile2Menu, which gives i = 2 and RecentFiles[2].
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
    // This goes through closeEvent, which may refuse, or put the close off until worst-case runs
    // have stopped.
    close();
  } else if (sender == ThresholdMenu) {
    if (OptionsForm) {
      OptionsForm->show();
      OptionsForm->raise();
    }
  } else if (sender == GraphPositionReadOutMenu) {
    // No redraw is needed: BitMapMouseMove reads this mark afresh at each mouse move.
    GraphPositionReadOutMenu->setChecked(true);
    ValueAtFrquencyReadOutMenu->setChecked(false);
  } else if (sender == ValueAtFrquencyReadOutMenu) {
    ValueAtFrquencyReadOutMenu->setChecked(true);
    GraphPositionReadOutMenu->setChecked(false);
  } else if (sender == PhaseMenu) {
    PhaseMenu->setChecked(true);
    HilbertPhaseMenu->setChecked(false);
    PlotPhaseBox->setText("Phase");
    // The box is ticked so that the chosen phase shows even if the curve was off; the redraw uses
    // the results already in State, without a new pass.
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
    // In linear mode one box stands for the magnitude: this one is cleared and locked, and
    // PlotMag1dBBox takes over under a new caption.
    PlotMagBox->setEnabled(false);
    SetCheckedQuietly(PlotMagBox, false);
    SetCheckedQuietly(PlotMag1dBBox, true);
    PlotMag1dBBox->setText("Linear Mag");
    RedrawResults(0);
  } else if (sender == dBMagMenu) {
    dBMagMenu->setChecked(true);
    LinearMagMenu->setChecked(false);
    PlotMagBox->setEnabled(true);
    // The ticks from before linear mode are not kept: with only the 1 dB curve on, going to linear
    // and back leaves PlotMagBox ticked and PlotMag1dBBox clear.
    SetCheckedQuietly(PlotMagBox, true);
    SetCheckedQuietly(PlotMag1dBBox, false);
    PlotMag1dBBox->setText("Mag   1 dB");
    RedrawResults(0);
  }
}

void TTopForm::SetReferenceButtonClick() { SetReferenceDesign(*this); }

void TTopForm::ExchangeRefButtonClick() { ExchangeReferenceDesign(*this); }
