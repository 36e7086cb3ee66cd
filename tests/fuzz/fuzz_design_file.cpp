// Any bytes as a .kv_opamp file, opened as the window opens one: the
// compatibility check and, when the record is accepted, the record put into
// the controls and a whole calculation pass (prototype, section values,
// simulation, curves, plot and listing).
#include <unistd.h>

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzQt.h"
#include "app/main/Main.h"
#include "app/main/MainFiles.h"
#include "app/main/Startup.h"
#include "core/Messages.h"
#include "platform/Dialogs.h"

namespace {

std::string g_path;

void StartProgram() {
  StartFuzzApplication();
  SetDialogMode(TDialogMode::Record);
  SetMessageSink(
      [](const std::string& text, const std::string& caption) { ShowMessageBox(text, caption); });
  CreateApplicationWindows();
  std::atexit(DestroyApplicationWindows);  // before the application goes
  TopForm->OpenCommandLineFile = false;
  TopForm->WritesSettingsOnClose = false;
  TopForm->FormShow();
  char folder[] = "/tmp/veltrane-fuzz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_path = std::string(folder) + "/design.kv_opamp";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = (StartProgram(), true);
  (void)started;
  FILE* file = std::fopen(g_path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  OpenDesign(*TopForm, g_path);
  ClearRecordedMessages();
  return 0;
}
