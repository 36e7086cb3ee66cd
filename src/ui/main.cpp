// The program's entry: the application object, every window created once in a
// fixed order, the message loop, and an escaping exception shown in a box.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/Messages.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "prototype/gui/PolyForm.h"
#include "synthesis/gui/Componentform.h"
#include "ui/Main.h"
#include "ui/MainLinks.h"
#include "ui/Options.h"

#if __has_include("ui/Help.cpp")
#include "ui/Help.h"
#define VELTRANE_HAVE_HELP 1
#endif
#if __has_include("ui/Matherrmain.cpp")
#include "ui/Matherrmain.h"
#define VELTRANE_HAVE_MATHERR 1
#endif
#if __has_include("ui/Dcbiastool.cpp")
#include "ui/Dcbiastool.h"
#define VELTRANE_HAVE_DCBIAS 1
#endif
#if __has_include("ui/About.cpp")
#include "ui/About.h"
#define VELTRANE_HAVE_ABOUT 1
#endif
#if __has_include("ui/Batch.cpp")
#include "ui/Batch.h"
#define VELTRANE_HAVE_BATCH 1
#endif

namespace {

// Every window, hidden, in the start-up order; the main window first.
void CreateWindows() {
  TopForm = new TTopForm();
  CompSelectForm = new TCompSelectForm(TopForm);
#ifdef VELTRANE_HAVE_HELP
  HelpForm = new THelpForm();
#endif
#ifdef VELTRANE_HAVE_MATHERR
  MathErrForm = new TMathErrForm();
#endif
  PolyForm = new TPolyForm();
#ifdef VELTRANE_HAVE_DCBIAS
  DCBiasForm = new TDCBiasForm();
#endif
  OptionsForm = new TOptionsForm(TopForm);
#ifdef VELTRANE_HAVE_ABOUT
  AboutForm = new TAboutForm();
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef VELTRANE_HAVE_BATCH
  // A batch run needs no display.
  if (IsBatchCommandLine(argc, argv) && !std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
#endif
  TApplication app(argc, argv);
  QApplication::setApplicationName("Veltrane");
  InitLocaleSeparator();
  SetMessageSink([](const std::string& text, const std::string& caption) {
    ShowMessageBox(text, caption);
  });
  try {
#ifdef VELTRANE_HAVE_BATCH
    if (IsBatchCommandLine(argc, argv)) {
      SetDialogMode(TDialogMode::Batch);
      TBatchRequest request;
      std::string error;
      QStringList args = QApplication::arguments().mid(2);
      if (!ParseBatchCommandLine(args, request, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), BatchUsageText().c_str());
        return BATCH_BAD_USAGE;
      }
      if (request.help) {
        std::fputs(BatchUsageText().c_str(), stdout);
        return BATCH_OK;
      }
      if (request.version) {
        std::puts("Corvella Veltrane  Version 2.2");
        return BATCH_OK;
      }
      CreateWindows();
      // The start-up of the first showing, without a window and without
      // taking "--batch" for a design file.
      TopForm->OpenCommandLineFile = false;
      TopForm->FormShow();
      if (ApplicationTerminateRequested()) return BATCH_FAILED;
      return RunBatch(request);
    }
#endif
    CreateWindows();
    TopForm->show();
    if (!ApplicationTerminateRequested()) app.exec();
  } catch (...) {
    TApplication::ShowException(std::current_exception());
  }
  return 0;
}
