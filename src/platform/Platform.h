// Process-wide platform services: the Ctrl key while stepping, the wait cursor,
// the request to end the application (the folders are platform/Folders).
#pragma once

#include <QString>
#include <optional>

#include "platform/Folders.h"

// True when Ctrl is held down at this moment. Tests force the answer.
bool IsCtrlKeyDown();
void ForceCtrlKeyStateForTesting(std::optional<bool> down);

// The hourglass during long worst-case runs. Nested begins need as many ends;
// RestoreDefaultCursor drops all of them.
void BeginWaitCursor();
void RestoreDefaultCursor();
bool WaitCursorShown();

// Ask the application to end once control returns to its message loop (also
// when asked before the loop has started).
void RequestApplicationTerminate();
bool ApplicationTerminateRequested();
void ClearTerminateRequestForTesting();
