// The program's folders for the windows (platform/Folders): a fatal condition
// is shown in a box and ends the application once the start-up is through.
#pragma once

#include "platform/Folders.h"

bool InitDirectories(TDesignState& s);
bool InitDirectories(TDesignState& s, const TDirectoryEnvironment& env);
