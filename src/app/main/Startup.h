// The windows of a run, created once in the start-up order, hidden; the entry
// point and the window tests share this.
#pragma once

#include <vector>

class QWidget;

void CreateApplicationWindows();
// The windows as CreateApplicationWindows made them, first to last.
const std::vector<QWidget*>& ApplicationWindowsInCreationOrder();
// The windowed run of the entry point: every window, the main window shown
// (its first showing runs the start-up), then the message loop until the
// main window closes. The exit code of the program: 0.
int RunApplicationWindows();
// Deletes them again in reverse order (tests; the program ends with them).
void DestroyApplicationWindows();
