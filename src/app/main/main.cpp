// The program's entry: --help and --version answered, batch mode handed on
// before any window exists; else the application object, every window created
// once in a fixed order, the message loop, and an escaping exception shown in
// a box.
#include "app/main/Main.h"

#include <QGuiApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/files/FileCommands.h"
#include "app/main/Startup.h"
#include "batch/BatchOutput.h"
#include "batch/BatchRun.h"
#include "core/Messages.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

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
  // Batch mode runs on the engine and the drawing alone, without a window.
  if (IsBatchCommandLine(argc, argv)) return RunBatchProgram(argc, argv);
  RememberStartDirectory();
  TApplication app(argc, argv);
  // A mistyped option would open the window without a word.
  {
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
  if (QIcon::hasThemeIcon("veltrane")) {
    QApplication::setWindowIcon(QIcon::fromTheme("veltrane"));
  }
  SetMessageSink(
      [](const std::string& text, const std::string& caption) { ShowMessageBox(text, caption); });
  try {
    return RunApplicationWindows();
  } catch (...) {
    TApplication::ShowException(std::current_exception());
  }
  return 0;
}
