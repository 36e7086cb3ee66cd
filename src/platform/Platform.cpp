/*
 * Keeps process-wide state in three file-level variables: a forced Ctrl answer, the depth of
 * nested wait cursors and a request to end. Qt is called for the cursor and for quitting where an
 * application object exists, while the variables are kept up without one.
 */
#include "platform/Platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include "platform/Dialogs.h"

namespace {
// Empty means that the real keyboard is asked.
std::optional<bool> g_forcedCtrl;
int g_waitDepth = 0;
bool g_terminateRequested = false;
}  // namespace

bool IsCtrlKeyDown() {
  if (g_forcedCtrl) return *g_forcedCtrl;
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void ForceCtrlKeyStateForTesting(std::optional<bool> down) { g_forcedCtrl = down; }

void BeginWaitCursor() {
  ++g_waitDepth;
  if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void RestoreDefaultCursor() {
  // Qt stacks override cursors, so after two begins the depth goes 2, 1, 0 with one restore each.
  while (g_waitDepth > 0) {
    --g_waitDepth;
    if (qApp) QApplication::restoreOverrideCursor();
  }
}

bool WaitCursorShown() { return g_waitDepth > 0; }

void RequestApplicationTerminate() {
  g_terminateRequested = true;
  // Queued, so that it also takes effect when asked before the loop runs.
  // Tests and batch runs read the flag instead.
  if (QCoreApplication::instance() && DialogMode() == TDialogMode::Interactive) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  }
}

bool ApplicationTerminateRequested() { return g_terminateRequested; }
void ClearTerminateRequestForTesting() { g_terminateRequested = false; }
