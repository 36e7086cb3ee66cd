// The program's entry: the application object, every window created once in a
// fixed order, the message loop, and an escaping exception shown in a box.
#include "app/main/Main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/files/FileCommands.h"
#include "app/main/Startup.h"
#include "core/Messages.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "ui/Batch.h"

namespace {

// Qt wants a private runtime folder; a batch run started from a script may
// have none, and should not print Qt's complaint about it.
void EnsureRuntimeDir() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return;
  std::string path = "/tmp/veltrane-runtime-" + std::to_string(getuid());
  mkdir(path.c_str(), 0700);
  struct stat st {};
  // lstat: a link planted under that name by another user is not followed.
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
    chmod(path.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Answered at once, as every command-line program does: no window, no display.
  switch (ProgramQueryOf(argc, argv)) {
    case TProgramQuery::Help:
      return FinishStandardOutput(WriteStandardOutput(ProgramUsageText()) ? BATCH_OK
                                                                          : BATCH_FAILED);
    case TProgramQuery::Version:
      return FinishStandardOutput(WriteStandardOutput(ProgramVersionText()) ? BATCH_OK
                                                                            : BATCH_FAILED);
    case TProgramQuery::None:
      break;
  }
  // A batch run needs no display.
  if (IsBatchCommandLine(argc, argv)) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EnsureRuntimeDir();
  }
  RememberStartDirectory();
  TApplication app(argc, argv);
  // A mistyped option would open the window without a word.
  if (!IsBatchCommandLine(argc, argv)) {
    std::string error;
    if (!CheckWindowCommandLine(QApplication::arguments(), error)) {
      std::fprintf(stderr, "veltrane: %s\n%s", error.c_str(), ProgramUsageText().c_str());
      return BATCH_BAD_USAGE;
    }
  }
  QApplication::setApplicationName("Veltrane");
  ApplyProgramFontFamily();
  // The desktop matches the window to veltrane.desktop, and the window wears
  // the installed icon.
  QGuiApplication::setDesktopFileName("veltrane");
  if (!IsBatchCommandLine(argc, argv) && QIcon::hasThemeIcon("veltrane")) {
    QApplication::setWindowIcon(QIcon::fromTheme("veltrane"));
  }
  SetMessageSink(
      [](const std::string& text, const std::string& caption) { ShowMessageBox(text, caption); });
  try {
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
        return FinishStandardOutput(WriteStandardOutput(BatchUsageText()) ? BATCH_OK
                                                                          : BATCH_FAILED);
      }
      if (request.version) {
        return FinishStandardOutput(WriteStandardOutput(ProgramVersionText()) ? BATCH_OK
                                                                              : BATCH_FAILED);
      }
      CreateApplicationWindows();
      // The start-up of the first showing, without a window and without
      // taking "--batch" for a design file.
      TopForm->OpenCommandLineFile = false;
      // Whatever a batch run clicks, the settings file stays as it was.
      TopForm->WritesSettingsOnClose = false;
      if (!BeginBatchRun(request)) return BATCH_BAD_USAGE;
      TopForm->FormShow();
      if (ApplicationTerminateRequested()) return BATCH_FAILED;
      return FinishStandardOutput(RunBatch(request));
    }
    return RunApplicationWindows();
  } catch (...) {
    TApplication::ShowException(std::current_exception());
    // A script must not take a run that broke off for one that finished.
    if (IsBatchCommandLine(argc, argv)) return BATCH_FAILED;
  }
  return 0;
}
