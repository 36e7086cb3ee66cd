// The windows of a run, created once in the start-up order, hidden; the entry
// point and the window tests share this.
#pragma once

void CreateApplicationWindows();
// Deletes them again in reverse order (tests; the program ends with them).
void DestroyApplicationWindows();
