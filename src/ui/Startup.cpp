/*
 * Creates the program's windows behind global pointers, connects the help and about windows to the
 * main window's state, and later deletes them and clears the pointers. The main window is made
 * first because the component and options windows take it as parent, and it is deleted last.
 */
#include "ui/Startup.h"

#include "prototype/gui/PolyForm.h"
#include "synthesis/gui/Componentform.h"
#include "synthesis/gui/StdValueErrorsForm.h"
#include "ui/About.h"
#include "ui/Dcbiastool.h"
#include "ui/Help.h"
#include "ui/Main.h"
#include "ui/Matherrmain.h"
#include "ui/Options.h"

void CreateApplicationWindows() {
  TopForm = new TTopForm();
  CompSelectForm = new TCompSelectForm(TopForm);
  HelpForm = new THelpForm();
  MathErrForm = new TMathErrForm();
  PolyForm = new TPolyForm();
  DCBiasForm = new TDCBiasForm();
  OptionsForm = new TOptionsForm(TopForm);
  AboutForm = new TAboutForm();
  StdValueErrorsForm = new TStdValueErrorsForm();
  // The help and about windows read the main window's state when they show.
  HelpForm->CircuitTypeSource = [] { return int(TopForm->State.Design.CircuitType); };
  // The sources look up TopForm at each call, so they return the current state and must not be
  // called once it is deleted.
  HelpForm->HelpDirSource = [] { return TopForm->State.HelpDir; };
  AboutForm->ProgramTitleSource = [] { return TopForm->State.ProgramTitle; };
  AboutForm->VersionTextSource = [] { return TopForm->State.VersionText; };
}

void DestroyApplicationWindows() {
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
  // Already deleted along with its parent, so only the global pointer is left to clear.
  CompSelectForm = nullptr;
  TopForm = nullptr;
}
