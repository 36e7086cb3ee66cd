/*
 * Opens the secondary windows for the main window, whose state supplies the content of the
 * reports. The windows are reached through global pointers that are checked first, so a command
 * whose window does not exist shows nothing. Report lines are filled in before their window is
 * shown and raised.
 */
#include "ui/MainLinks.h"

#include <QPrinter>

#include "io/NoiseReport.h"
#include "synthesis/StdValuesTogether.h"
#include "synthesis/gui/StdValueErrorsForm.h"
#include "ui/About.h"
#include "ui/Dcbiastool.h"
#include "ui/Help.h"
#include "ui/Main.h"
#include "ui/NoiseReportForm.h"
#include "ui/ShellCommands.h"

void ShowCircuitHelp(TTopForm& form) {
  if (HelpForm) StartHelp(HelpForm, form.CircuitInfoMenu);
}

void ShowProgramInfo(TTopForm& form) {
  OpenProgramHelp(form.State.RunTimeDir, [](const QString& path) {
    if (HelpForm) HelpForm->ShowDocument(path);
  });
}

void ShowDCBiasTool(TTopForm&) {
  if (DCBiasForm) {
    DCBiasForm->show();
    DCBiasForm->raise();
  }
}

void ShowStdValueErrors(TTopForm& form) {
  if (!StdValueErrorsForm) return;
  StdValueErrorsForm->ShowLines(StdValueErrorsLines(form.State));
  StdValueErrorsForm->show();
  StdValueErrorsForm->raise();
}

// Repeats the noise analysis on the current state and replaces the lines, without showing or
// raising the window.
void RefreshNoiseReport(TTopForm& form) {
  if (!NoiseReportForm) return;
  TDesignNoise noise;
  AnalyseDesignNoise(form.State, noise);
  NoiseReportForm->ShowLines(NoiseReportLines(form.State, noise));
}

void ShowNoiseReport(TTopForm& form) {
  if (!NoiseReportForm) return;
  RefreshNoiseReport(form);
  NoiseReportForm->show();
  NoiseReportForm->raise();
}

void ShowAbout(TTopForm&) {
  if (AboutForm) {
    AboutForm->show();
    AboutForm->raise();
  }
}

void PrintMainWindow(TTopForm& form) {
  QPrinter printer;
  PrintWindowImage(&form, &printer);
}
