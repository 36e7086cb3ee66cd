// "veltrane --batch ...": the program without a window, on the engine and the
// drawing (no Qt Widgets). It runs the window's start-up, opens a design,
// applies the options in the order given, runs the calculation pass and
// writes the outputs asked for; every message box goes to standard error.
#pragma once

#include <string>

#include "batch/BatchCommandLine.h"

class TBatchSession;

// The whole batch run, from the command line to the exit status.
int RunBatchProgram(int argc, char** argv);

// Before the start-up: the settings file it reads, said on standard error
// ("" for none), a named one checked (with the reason said and false when it
// cannot be used); the corrections are counted from here on.
bool BeginBatchRun(const TBatchRequest& request, std::string& settingsToRead);

// A parsed request on a session after its start-up.
int RunBatch(const TBatchRequest& request, TBatchSession& session);
