/*
 * Builds the program's windows, links them to the main window and takes them down again.
 * CreateApplicationWindows has to run first: it fills the global form pointers, and the callbacks
 * it installs look up TopForm each time they are called. RunApplicationWindows then shows TopForm
 * and enters the message loop, while DestroyApplicationWindows deletes the windows and nulls the
 * pointers the callbacks rely on.
 */
#include "app/main/Startup.h"

#include <QApplication>

#include "app/components/Componentform.h"
#include "app/help/About.h"
#include "app/help/Help.h"
#include "app/main/Main.h"
#include "app/tools/Dcbiastool.h"
#include "app/tools/Matherrmain.h"
#include "app/tools/NoiseReportForm.h"
#include "app/tools/Options.h"
#include "app/tools/PolyForm.h"
#include "app/tools/StdValueErrorsForm.h"
#include "platform/Platform.h"

namespace {

// Observers only: the objects belong to the form pointers or a parent window, so this list is
// emptied before they are deleted.
std::vector<QWidget*> CreatedWindows;

template <class T>
T* Created(T* window) {
  CreatedWindows.push_back(window);
  return window;
}

}  // namespace

void CreateApplicationWindows() {
  CreatedWindows.clear();
  TopForm = Created(new TTopForm());
  CompSelectForm = Created(new TCompSelectForm(TopForm));
  HelpForm = Created(new THelpForm());
  MathErrForm = Created(new TMathErrForm());
  PolyForm = Created(new TPolyForm());
  DCBiasForm = Created(new TDCBiasForm());
  OptionsForm = Created(new TOptionsForm(TopForm));
  AboutForm = Created(new TAboutForm());
  StdValueErrorsForm = new TStdValueErrorsForm();
  NoiseReportForm = new TNoiseReportForm();
  // A change in the component or options window is a pass of the main window.
  CompSelectForm->Changed = [](QObject* sender) { TopForm->CalcButtonClick(sender); };
  OptionsForm->Applied = [](QObject* sender) { TopForm->CalcButtonClick(sender); };
  // The help and about windows read the main window's state when they show.
  HelpForm->CircuitTypeSource = [] { return int(TopForm->State.Design.CircuitType); };
  HelpForm->HelpDirSource = [] { return TopForm->State.HelpDir; };
  AboutForm->ProgramTitleSource = [] { return TopForm->State.ProgramTitle; };
  AboutForm->VersionTextSource = [] { return TopForm->State.VersionText; };
}

const std::vector<QWidget*>& ApplicationWindowsInCreationOrder() { return CreatedWindows; }

int RunApplicationWindows() {
  CreateApplicationWindows();
  TopForm->show();
  // The first showing may already have asked for an end, and a quit requested before exec() starts
  // would not stop a loop entered afterwards.
  if (!ApplicationTerminateRequested()) QApplication::exec();
  return 0;
}

void DestroyApplicationWindows() {
  CreatedWindows.clear();
  delete NoiseReportForm;
  NoiseReportForm = nullptr;
  delete StdValueErrorsForm;
  StdValueErrorsForm = nullptr;
  delete AboutForm;
  AboutForm = nullptr;
  delete OptionsForm;  // a child of the main window: it leaves it on deletion
  OptionsForm = nullptr;
  delete DCBiasForm;
  DCBiasForm = nullptr;
  delete PolyForm;
  PolyForm = nullptr;
  delete MathErrForm;
  MathErrForm = nullptr;
  delete HelpForm;
  HelpForm = nullptr;
  delete TopForm;  // owns CompSelectForm
  // Deleting TopForm took this window with it, so the pointer is only nulled; deleting it here
  // would free it twice.
  CompSelectForm = nullptr;
  TopForm = nullptr;
}
