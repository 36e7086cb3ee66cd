/*
 * Both overloads end in InitProgramFolders, whose callback shows the error text before it asks the
 * application to terminate.
 */
#include "app/files/Directories.h"

#include "platform/Dialogs.h"
#include "platform/Platform.h"

bool InitDirectories(TDesignState& s) { return InitDirectories(s, SystemDirectoryEnvironment()); }

bool InitDirectories(TDesignState& s, const TDirectoryEnvironment& env) {
  return InitProgramFolders(s, env, [](const std::string& text) {
    ShowMessageBox(text, "Error");
    RequestApplicationTerminate();
  });
}
