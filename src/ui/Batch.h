// Batch mode: the real program without a window. It runs the start-up, opens a
// design, applies the options in the order given, runs the calculation pass and
// writes the outputs asked for. Every message box goes to standard error.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

enum BatchExitCode {
  BATCH_OK = 0,
  BATCH_FAILED = 1,      // an output could not be written
  BATCH_BAD_USAGE = 2,   // bad command line
  BATCH_BAD_DESIGN = 3,  // the design file cannot be opened
  BATCH_CORRECTED = 4,   // with --strict: an entry corrected or a section unbuildable
};

// One option as given, in order.
struct TBatchStep {
  enum Kind { Sweep, SetText, Check, Uncheck, Size, Up, Down } kind;
  QString name;               // component name (SetText, Check, Uncheck, Up, Down)
  QString value;              // text (SetText); sweep type as a number (Sweep)
  int width = 0, height = 0;  // Size; width is the number of clicks (Up, Down)
};

struct TBatchRequest {
  bool help = false;
  bool version = false;
  QString designPath;  // empty: the fresh-start design
  std::vector<TBatchStep> steps;
  QString valuesPath, curvesPath, spicePath, bitmapPath, savePath;  // "-" is standard output
  QString stdErrorsPath;  // the "Standard Value Errors" table; "-" too
  QString noisePath;      // the noise densities and totals as CSV; "-" too

  // A corrected entry or a section that cannot be built fails the run.
  bool strict = false;
  // The settings file read instead of the program's own; or none at all
  // (the first-start state).
  QString settingsPath;
  bool noSettings = false;
};

// The window's command line, as QApplication leaves it once it has taken its
// own options (-platform, -style, ...): a design file, nothing starting with
// '-' but a lone "-" (a name). False with a short reason.
bool CheckWindowCommandLine(const QStringList& arguments, std::string& error);

// True when the program was started as "veltrane --batch ...".
bool IsBatchCommandLine(int argc, char** argv);

// "veltrane --help" and "veltrane --version": answered before any window or
// display is touched.
enum class TProgramQuery { None, Help, Version };
TProgramQuery ProgramQueryOf(int argc, char** argv);
std::string ProgramUsageText();
std::string ProgramVersionText();

// Parses the arguments after "--batch". Returns false with a short reason.
bool ParseBatchCommandLine(const QStringList& args, TBatchRequest& request, std::string& error);

std::string BatchUsageText();

// Writes to standard output and flushes it; false if any of it failed.
bool WriteStandardOutput(const std::string& bytes);
// The last flush of standard output before the run ends: a failure there
// turns status into BATCH_FAILED, with a message.
int FinishStandardOutput(int status);

// Before the start-up: the settings file it reads (a named one checked, with
// the reason said and false when it cannot be used), said on standard error,
// and every corrected entry from then on said there too.
bool BeginBatchRun(const TBatchRequest& request);

// Runs a parsed request on the windows created by the start-up (none shown).
int RunBatch(const TBatchRequest& request);
