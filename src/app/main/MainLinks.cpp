/*
 * Carries out the main window's commands that open a secondary window, open the program help or
 * print. Each secondary window is reached through a global pointer that may be null, and is then
 * left alone. The two report windows are filled from the form's State before they appear.
 */
#include "app/main/MainLinks.h"

#include <QPrinter>

#include "app/help/About.h"
#include "app/help/Help.h"
#include "app/help/ShellCommands.h"
#include "app/main/Main.h"
#include "app/tools/Dcbiastool.h"
#include "app/tools/NoiseReportForm.h"
#include "app/tools/StdValueErrorsForm.h"
#include "synthesis/StdValuesTogether.h"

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
  // Filled at every request, since a pass refreshes this window only while it is visible.
  StdValueErrorsForm->ShowLines(StdValueErrorsLines(form.State));
  StdValueErrorsForm->show();
  StdValueErrorsForm->raise();
}

void ShowNoiseReport(TTopForm& form) {
  if (!NoiseReportForm) return;
  NoiseReportForm->ShowReportOf(form.State);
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
