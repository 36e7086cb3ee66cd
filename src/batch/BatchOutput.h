// Where batch mode's results and messages go: standard output checked on
// every write, files replaced whole (devices and pipes written in place), and
// every message the window would show in a box printed as one line on
// standard error.
#pragma once

#include <string>

#include "core/EntryRules.h"

// Writes to standard output and flushes it; false if any of it failed.
bool WriteStandardOutput(const std::string& bytes);
// The last flush of standard output before the run ends: a failure there
// turns status into BATCH_FAILED, with a message.
int FinishStandardOutput(int status);

// A folder, or a name that ends like one, is no file to write.
bool NamesAFolder(const std::string& path);
// bytes to path ("-": standard output). A plain file is replaced only once
// the new content is whole; a device or a pipe is written where it is.
bool WriteOutput(const std::string& path, const std::string& bytes);
// "veltrane: cannot write WHAT to PATH", and why when the name is a folder's.
void ReportWriteFailure(const std::string& what, const std::string& path);

// A message box as one line, "Caption: text" (the program's name for a box
// without caption), a newline inside the text as "\n".
void PrintBatchMessage(const std::string& text, const std::string& caption);
// The messages printed so far: a save that said anything failed.
int BatchMessageCount();

// A corrected entry said on standard error, each once ("RippleBox: 2 is above
// 0.100 at 20 poles; 0.100 used"), and counted.
void SayEntryCorrection(const TEntryCorrection& c);
// The corrections since the last ForgetEntryCorrections, said or not.
int EntryCorrectionCount();
void ForgetEntryCorrections();
